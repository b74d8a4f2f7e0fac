// The second family running: its interrupts (port lines without a gate at 2, timers at 4), HALT
// without the pause, the timers counting once per pass, and the halt state that a key line or a
// timer-1 overflow ends.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace tq580 {
namespace {

constexpr std::uint16_t kHalt = 0x0002;
constexpr unsigned kSyscon = 14;
constexpr unsigned kP0 = 25;
constexpr unsigned kPwke = 45;
constexpr unsigned kT1Con = 52;
constexpr unsigned kPif = 56, kPie = 57, kTif = 58, kTie = 59;
constexpr int kGie = 0x08;

// Program memory is all NOPs after model selection: an entry that fetches from vector v leaves
// the program counter at v + 1.
constexpr std::uint32_t kStart = 0x40;

std::unique_ptr<CCpu> MakeRunningChip() {
    auto cpu = test::MakeChip("RK7030", kFamily1);
    cpu->SetPC(kStart);
    return cpu;
}

int Reg(const CCpu& cpu, unsigned r) {
    return cpu.sfr.ReadReg(r);
}

TEST(Family1Interrupts, EveryTimerEntersAtWordFour) {
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(testing::Message() << "timer " << n);
        auto cpu = MakeRunningChip();
        cpu->sfr.WriteReg(kSyscon, Reg(*cpu, kSyscon) | kGie);
        cpu->sfr.WriteReg(kTie, 1 << n);
        for (int k = 0; k < 3; ++k) {
            cpu->timers[static_cast<std::size_t>(k)].overflow = n == k;
        }

        ASSERT_EQ(cpu->ExecuteFamily1(), 0);
        EXPECT_EQ(cpu->GetPC(), 5u); // the NOP at 4 ran
        EXPECT_EQ(Reg(*cpu, kTif), 1 << n);
        EXPECT_EQ(Reg(*cpu, kSyscon) & kGie, 0);
        EXPECT_EQ(cpu->Pop(), kStart);
    }
}

// The lines have no gate on this family: PIE and the line level decide alone.
TEST(Family1Interrupts, PortLineEntersAtWordTwoWithoutAGate) {
    auto cpu = MakeRunningChip();
    cpu->sfr.WriteReg(kSyscon, Reg(*cpu, kSyscon) | kGie);
    cpu->sfr.WriteReg(kPie, 0x04);
    cpu->sfr.WriteReg(kP0, 0xFB);
    ASSERT_EQ(cpu->ExecuteFamily1(), 0);
    EXPECT_EQ(cpu->GetPC(), 3u);
    EXPECT_EQ(Reg(*cpu, kPif), 0x04);
    EXPECT_EQ(cpu->Pop(), kStart);
}

// GIE is bit 3 of SYSCON here; bit 2, family 3's GIE, enables nothing.
TEST(Family1Interrupts, OnlyBitThreeEnables) {
    auto cpu = MakeRunningChip();
    cpu->sfr.WriteReg(kSyscon, (Reg(*cpu, kSyscon) & ~kGie) | 0x04);
    cpu->sfr.WriteReg(kTie, 0x02);
    cpu->timers[1].overflow = 1;
    ASSERT_EQ(cpu->ExecuteFamily1(), 0);
    EXPECT_EQ(cpu->GetPC(), kStart + 1);
    EXPECT_EQ(cpu->timers[1].overflow, 1); // left for a later sample
}

int pauses = 0;
void CountPause(int) {
    ++pauses;
}

TEST(Family1Run, HaltStopsOrHaltsWithoutThePause) {
    for (const int haltMode : {0, 1}) {
        auto cpu = MakeRunningChip();
        cpu->haltPause = &CountPause;
        pauses = 0;
        cpu->WriteProgram(std::span<const std::uint16_t>(&kHalt, 1), kStart);
        cpu->sfr.WriteReg(kSyscon, (Reg(*cpu, kSyscon) & ~0x02) | (haltMode << 1));
        ASSERT_EQ(cpu->ExecuteFamily1(), 0);
        EXPECT_EQ(cpu->GetRunState(), haltMode == 1 ? RunState::Halt : RunState::Stop)
            << "halt mode " << haltMode;
        EXPECT_EQ(cpu->GetPC(), kStart + 1);
        EXPECT_EQ(pauses, 0);
    }
}

// Timer 1 with reload 0 and prescaler 4 counts 4, 3, 2, 1, 0 and overflows on the fifth pass.
// The first pass after construction carries no main-clock tick, so four NOPs run before the
// fifth pass samples the overflow.
TEST(Family1Run, TimersCountOncePerPassAndTheOverflowEntersAtFour) {
    auto cpu = MakeRunningChip();
    cpu->sfr.WriteReg(kSyscon, Reg(*cpu, kSyscon) | kGie);
    cpu->sfr.WriteReg(kTie, 0x02);
    cpu->sfr.WriteReg(kT1Con, 0x40); // run, prescaler 4; T1RL is 0
    ASSERT_EQ(cpu->timers[1].counter, 4u);

    for (int pass = 0; pass < 4; ++pass) {
        cpu->RunOnce();
    }
    EXPECT_EQ(cpu->GetPC(), kStart + 3);
    EXPECT_EQ(cpu->timers[1].counter, 0u);
    EXPECT_EQ(cpu->RunOnce(), CCpu::kCompleted);
    EXPECT_EQ(cpu->GetPC(), 5u);
    EXPECT_EQ(Reg(*cpu, kTif), 0x02);
    EXPECT_EQ(cpu->timers[1].counter, 4u);
}

// In the halt state the pass ticks timer 1 and looks for a reason to run again.
TEST(Family1Run, HaltEndsOnATimerOneOverflowThatMayEnterAtOnce) {
    struct Case {
        const char* name;
        int t1con;
        int tie;
        RunState runState;
        std::uint32_t pc;
        int tif;
        int overflowLeft;
    };
    constexpr Case kCases[] = {
        {"wake and enter", 0x80, 0x02, RunState::MainClock, 4, 0x02, 0},
        {"wake without the interrupt enable", 0x80, 0x00, RunState::MainClock, kStart, 0x00, 0},
        {"no halt wake-up enable", 0x00, 0x02, RunState::Halt, kStart, 0x00, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto cpu = MakeRunningChip();
        cpu->sfr.WriteReg(kT1Con, c.t1con); // timer 1 not running: only the overflow counts
        cpu->sfr.WriteReg(kTie, c.tie);
        cpu->timers[1].overflow = 1;
        cpu->SetRunState(RunState::Halt);

        EXPECT_EQ(cpu->RunOnce(), CCpu::kCompleted);
        EXPECT_EQ(cpu->GetRunState(), c.runState);
        EXPECT_EQ(cpu->GetPC(), c.pc);
        EXPECT_EQ(Reg(*cpu, kTif), c.tif);
        EXPECT_EQ(cpu->timers[1].overflow, c.overflowLeft);
    }
}

TEST(Family1Run, HaltEndsOnAWakingKeyLine) {
    auto cpu = MakeRunningChip();
    cpu->sfr.WriteReg(kSyscon, Reg(*cpu, kSyscon) & ~0x01); // the sub clock
    cpu->SetRunState(RunState::Halt);
    cpu->sfr.WriteReg(kPwke, 0x10);
    cpu->sfr.WriteReg(kP0, 0xFF);
    EXPECT_EQ(cpu->RunOnce(), CCpu::kCompleted);
    EXPECT_EQ(cpu->GetRunState(), RunState::Halt);

    cpu->sfr.WriteReg(kP0, 0xEF);
    EXPECT_EQ(cpu->RunOnce(), CCpu::kCompleted);
    EXPECT_EQ(cpu->GetRunState(), RunState::SubClock);
    EXPECT_EQ(cpu->GetPC(), kStart);
}

} // namespace
} // namespace tq580
