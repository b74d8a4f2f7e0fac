// The family-3 peripheral service: the timers in the run states (TIF bookkeeping and which
// overflows stay pending), timer 1 alone in halt, nothing in stop, and timer 1's wake-up from
// halt with the per-model rule for keeping its overflow.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace tq580 {
namespace {

constexpr std::uint32_t kStart = 0x40;

// A chip whose clock has ticked once, so the timers' sub-tick gate is open.
std::unique_ptr<CCpu> MakeServicedChip(const char* name = "RK7030") {
    auto cpu = test::MakeChip(name);
    cpu->haltPause = nullptr;
    cpu->clock.Tick();
    cpu->SetPC(kStart);
    return cpu;
}

void SetBit(CCpu& cpu, RegBit b, int value) {
    cpu.sfr.ForceRegBit(b.reg, b.bit, value);
}

// Sets the run bit without the start's load: the counter stays 0, so the first counted tick
// overflows. Reload 0 and select 0 then give the shortest period.
void StartCounting(CCpu& cpu, int n) {
    SetBit(cpu, cpu.Map().timers[n].run, 1);
}

CTimer& Timer(CCpu& cpu, int n) {
    return cpu.timers[static_cast<std::size_t>(n)];
}
int TifBit(const CCpu& cpu, int n) {
    return cpu.sfr.RawRegBit(cpu.Map().tif, n);
}
void ClearTif(CCpu& cpu) {
    cpu.sfr.regs[cpu.Map().tif] = 0;
}

TEST(PeripheralServiceTest, ReturnsZeroWhileRunningAndTwoWhileStoppedOrHalted) {
    auto cpu = MakeServicedChip();
    const std::array<std::pair<RunState, int>, 4> expected{{{RunState::MainClock, 0},
                                                            {RunState::SubClock, 0},
                                                            {RunState::Stop, 2},
                                                            {RunState::Halt, 2}}};
    for (auto [state, result] : expected) {
        cpu->SetRunState(state);
        EXPECT_EQ(cpu->ServicePeripherals(), result) << "run state " << static_cast<int>(state);
    }
}

class TimerServiceTest : public testing::TestWithParam<int> {};

// Reload 0 and select 0: timers 0 and 2 count 1 + 1 ticks per overflow, timer 1 (prescale 4)
// 4 + 1. The first overflow comes at the first service (the counter starts at 0).
TEST_P(TimerServiceTest, TifIsSetAtEveryServiceThatFindsAnOverflowAlsoWithEnableClear) {
    const int n = GetParam();
    auto cpu = MakeServicedChip();
    cpu->sfr.SetGIE(1);
    StartCounting(*cpu, n);
    const int period = n == 1 ? 5 : 2;

    for (int service = 0; service < 3 * period; ++service) {
        ClearTif(*cpu);
        cpu->ServicePeripherals();
        EXPECT_EQ(TifBit(*cpu, n), service % period == 0 ? 1 : 0) << "service " << service;
        EXPECT_EQ(Timer(*cpu, n).overflow, 0) << "an overflow with its enable clear is dropped";
    }
}

// With GIE clear, an enabled timer-0 or timer-2 overflow is lost, while timer 1's waits and is
// taken at the first sample after GIE is set.
TEST_P(TimerServiceTest, OnlyTimer1KeepsAnEnabledOverflowWhileGieIsClear) {
    const int n = GetParam();
    auto cpu = MakeServicedChip();
    SetBit(*cpu, cpu->Map().timers[n].enable, 1);
    StartCounting(*cpu, n);

    cpu->ServicePeripherals();
    EXPECT_EQ(TifBit(*cpu, n), 1);
    const bool kept = n == 1;
    EXPECT_EQ(Timer(*cpu, n).overflow, kept ? 1 : 0);

    cpu->sfr.SetGIE(1);
    cpu->ExecuteFamily3();
    EXPECT_EQ(cpu->GetPC(), kept ? 9u : kStart + 1);
}

// A pending overflow marks TIF again at the next service, even when that tick raises none.
TEST_P(TimerServiceTest, APendingOverflowIsFlaggedAgainAtTheNextService) {
    const int n = GetParam();
    auto cpu = MakeServicedChip();
    cpu->sfr.SetGIE(1);
    SetBit(*cpu, cpu->Map().timers[n].enable, 1);
    StartCounting(*cpu, n);

    cpu->ServicePeripherals();
    ASSERT_EQ(Timer(*cpu, n).overflow, 1);
    ClearTif(*cpu);
    const std::uint32_t counter = Timer(*cpu, n).counter;
    cpu->ServicePeripherals();

    EXPECT_EQ(Timer(*cpu, n).counter, counter - 1); // no new overflow in this tick
    EXPECT_EQ(TifBit(*cpu, n), 1);
    EXPECT_EQ(Timer(*cpu, n).overflow, 1);
}

// A timer that does not count is skipped whole: its overflow is neither flagged nor dropped.
TEST_P(TimerServiceTest, AStoppedTimerIsLeftAlone) {
    const int n = GetParam();
    auto cpu = MakeServicedChip();
    Timer(*cpu, n).overflow = 1;
    Timer(*cpu, n).counter = 7;

    cpu->ServicePeripherals();

    EXPECT_EQ(Timer(*cpu, n).overflow, 1);
    EXPECT_EQ(Timer(*cpu, n).counter, 7u);
    EXPECT_EQ(TifBit(*cpu, n), 0);
}

INSTANTIATE_TEST_SUITE_P(PeripheralEachTimer, TimerServiceTest, testing::Values(0, 1, 2));

TEST(PeripheralServiceTest, EnabledOverflowsWithGieSetWaitForTheSampleInTimerOrder) {
    auto cpu = MakeServicedChip("RK7040");
    cpu->sfr.SetGIE(1);
    for (int n = 0; n < 3; ++n) {
        SetBit(*cpu, cpu->Map().timers[n].enable, 1);
        StartCounting(*cpu, n);
    }

    cpu->ServicePeripherals();
    EXPECT_EQ(cpu->sfr.RawReg(cpu->Map().tif) & 0x07, 0x07);
    ClearTif(*cpu);
    cpu->ExecuteFamily3();

    EXPECT_EQ(cpu->sfr.RawReg(cpu->Map().tif) & 0x07, 0x07); // set again by the entries
    EXPECT_EQ(cpu->GetPC(), 9u);
    EXPECT_EQ(cpu->Pop(), 8u);
    EXPECT_EQ(cpu->Pop(), 8u);
    EXPECT_EQ(cpu->Pop(), kStart);
}

TEST(PeripheralServiceTest, HaltCountsOnlyTimer1AndStopCountsNone) {
    for (RunState state : {RunState::Stop, RunState::Halt}) {
        SCOPED_TRACE(static_cast<int>(state));
        auto cpu = MakeServicedChip();
        cpu->sfr.regs[cpu->Map().pwke] = 0; // no key line may wake
        for (int n = 0; n < 3; ++n) {
            StartCounting(*cpu, n);
            Timer(*cpu, n).counter = 10;
        }
        cpu->SetRunState(state);

        cpu->ServicePeripherals();

        EXPECT_EQ(Timer(*cpu, 0).counter, 10u);
        EXPECT_EQ(Timer(*cpu, 1).counter, state == RunState::Halt ? 9u : 10u);
        EXPECT_EQ(Timer(*cpu, 2).counter, 10u);
        EXPECT_EQ(cpu->sfr.RawReg(cpu->Map().tif) & 0x07, 0);
        EXPECT_EQ(cpu->GetRunState(), state);
    }
}

// ---- Timer 1 ending the halt state ---------------------------------------------------------

struct HaltWakeCase {
    const char* model;
    int clockSelect; // SYSCON bit 0: the running state woken into
    int gie;
    int enable;
    bool kept; // the overflow stays pending for the interrupt logic
};

void PrintTo(const HaltWakeCase& c, std::ostream* os) {
    *os << c.model << " clock " << c.clockSelect << " GIE " << c.gie << " enable " << c.enable;
}

class HaltTimerWakeTest : public testing::TestWithParam<HaltWakeCase> {};

TEST_P(HaltTimerWakeTest, OverflowWakesSetsTif1AndKeepsTheFlagOnlyIfAnEntryCanFollow) {
    const HaltWakeCase& c = GetParam();
    auto cpu = MakeServicedChip(c.model);
    const RegisterMap& map = cpu->Map();
    cpu->sfr.regs[map.pwke] = 0; // no key line may wake
    SetBit(*cpu, {map.syscon, 0}, c.clockSelect);
    SetBit(*cpu, {map.syscon, map.gieBit}, c.gie);
    SetBit(*cpu, map.timers[1].enable, c.enable);
    SetBit(*cpu, map.timers[1].haltWake, 1);
    StartCounting(*cpu, 1);
    cpu->SetRunState(RunState::Halt);

    EXPECT_EQ(cpu->ServicePeripherals(), 2);

    EXPECT_EQ(cpu->GetRunState(), c.clockSelect == 1 ? RunState::MainClock : RunState::SubClock);
    EXPECT_EQ(TifBit(*cpu, 1), 1);
    EXPECT_EQ(cpu->timers[1].overflow, c.kept ? 1 : 0);
    // The first sample with GIE set takes a kept overflow.
    cpu->sfr.SetGIE(1);
    cpu->ExecuteFamily3();
    EXPECT_EQ(cpu->GetPC(), c.kept ? 9u : kStart + 1);
}

// Models 0 and 4 keep the overflow only with GIE and the enable set; models 1 and 2 with the
// enable set whatever GIE is.
INSTANTIATE_TEST_SUITE_P(
    PeripheralPerModel, HaltTimerWakeTest,
    testing::Values(HaltWakeCase{"RK7040", 0, 1, 1, true}, HaltWakeCase{"RK7040", 1, 0, 1, false},
                    HaltWakeCase{"RK7040", 0, 1, 0, false}, HaltWakeCase{"RK7050", 1, 1, 1, true},
                    HaltWakeCase{"RK7050", 0, 0, 1, false}, HaltWakeCase{"RK7050", 0, 1, 0, false},
                    HaltWakeCase{"RK7021", 0, 1, 1, true}, HaltWakeCase{"RK7021", 1, 0, 1, true},
                    HaltWakeCase{"RK7021", 0, 1, 0, false}, HaltWakeCase{"RK7030", 1, 1, 1, true},
                    HaltWakeCase{"RK7030", 0, 0, 1, true}, HaltWakeCase{"RK7030", 0, 0, 0, false}));

TEST(PeripheralServiceTest, WithoutItsWakeEnableATimer1OverflowLeavesTheHaltAlone) {
    for (const char* model : {"RK7040", "RK7021", "RK7030", "RK7050"}) {
        SCOPED_TRACE(model);
        auto cpu = MakeServicedChip(model);
        const RegisterMap& map = cpu->Map();
        cpu->sfr.regs[map.pwke] = 0;
        cpu->sfr.SetGIE(1);
        SetBit(*cpu, map.timers[1].enable, 1);
        SetBit(*cpu, map.timers[1].haltWake, 0);
        StartCounting(*cpu, 1);
        cpu->SetRunState(RunState::Halt);

        cpu->ServicePeripherals();

        EXPECT_EQ(cpu->GetRunState(), RunState::Halt);
        EXPECT_EQ(TifBit(*cpu, 1), 0);
        EXPECT_EQ(cpu->timers[1].overflow, 1); // as the tick left it
    }
}

} // namespace
} // namespace tq580
