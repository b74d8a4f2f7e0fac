// The halted chip's idle passes taken at once: on every family-3 model, programs that halt with
// timer 1 running (with and without its halt wake-up, with and without its interrupt), with a
// timer that stands still in halt running beside it, and keys pressed during the halt run once
// pass by pass and once with the idle passes skipped; the two chips must agree in every cell at
// every key event and at the end.

#include "engine/ChipStateCompare.h"
#include "engine/EngineTestSupport.h"
#include "model/ChipModel.h"
#include "model/RegisterMap.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tq580 {
namespace {

struct Scenario {
    const char* what;
    bool timer;
    int reload;
    int select;
    bool haltWake;
    bool interrupt;
    // Timer 0 or 2, started with this reload (no interrupt): it counts while the core runs and
    // stands still in halt, so a skip must leave it where it was. -1: none.
    int awakeTimer = -1;
    int awakeReload = 0;
};

const Scenario kScenarios[] = {
    {"timer 1 wakes and interrupts", true, 3, 0, true, true},
    {"timer 1 wakes, no interrupt", true, 2, 1, true, false},
    {"timer 1 counts without waking, keys wake", true, 5, 0, false, true},
    {"no timer, keys wake", false, 0, 0, false, false},
    {"timer 1 wakes, timer 0 stands still in halt", true, 3, 0, true, true, 0, 25},
    {"timer 1 wakes, timer 2 stands still in halt", true, 2, 0, true, false, 2, 30},
};

const char* const kModels[] = {"RK7040", "RK7021", "RK7030", "RK7050"};

// Common RAM cells the program counts in: wake-ups of the main loop, timer interrupts, and two
// for the busy loop before the first halt.
constexpr int kWakeCell = 2;
constexpr int kIsrCell = 3;
constexpr int kBusyCell = 4;

// The program, with the model's register addresses as constants: it arms key line 0 to wake
// the chip (PWKE bit 0, the lines pulled high where the model has a pull level, KLOW), starts
// timer 1 and the timer that stands still in halt as the scenario says, lets the latter count
// for a while, then halts in a loop that counts its wake-ups.
std::string Program(const char* model, const Scenario& s) {
    const RegisterMap& m = ChipModelFor(kFamily3, model).Map();
    const TimerRegs& t1 = m.timers[1];
    int control = s.select << t1.selectShift | 1 << t1.run.bit;
    control |= s.haltWake ? 1 << t1.haltWake.bit : 0;
    const bool enableInControl = t1.enable.reg == t1.control;
    control |= s.interrupt && enableInControl ? 1 << t1.enable.bit : 0;
    // Prescale 1, the inhibit bit clear; on models where it shares timer 1's control register,
    // one write starts both.
    const TimerRegs* awake = s.awakeTimer >= 0 ? &m.timers[s.awakeTimer] : nullptr;
    const int awakeControl = awake != nullptr ? 1 << awake->run.bit : 0;
    const bool sharedControl = awake != nullptr && awake->control == t1.control;
    control |= sharedControl ? awakeControl : 0;

    std::ostringstream p;
    p << "q_sys = " << int{m.syscon} << "\nq_gie = " << int{m.gieBit}
      << "\nq_t1c = " << int{t1.control} << "\nq_t1r = " << int{t1.reloadLow}
      << "\nq_tie = " << int{t1.enable.reg} << "\nq_tieb = " << int{t1.enable.bit}
      << "\nq_tif = " << int{m.tif} << "\nq_pie = " << int{m.pie} << "\nq_pif = " << int{m.pif}
      << "\nq_pwke = " << int{m.pwke} << "\nq_klow = " << int{m.klow.reg}
      << "\nq_klowb = " << int{m.klow.bit} << "\nq_wake = " << m.sfrLimit + kWakeCell
      << "\nq_isr = " << m.sfrLimit + kIsrCell << "\nq_busy = " << m.sfrLimit + kBusyCell << "\n";
    const bool pullLevel = m.ports[0].pullLevel != kNoReg;
    if (pullLevel) {
        p << "q_p0pl = " << int{m.ports[0].pullLevel} << "\n";
    }
    p << R"(
        .org  0
        JMP   start
        .org  2
        CLR   q_pie             ; port lines: disarm them, a held key would enter again
        CLR   q_pif
        RETI
        .org  8
        INCF  q_isr
        BCLR  q_tif, 1
        RETI
        .org  0x20              ; words 12 to 19 are the chip's configuration words
start:  BSET  q_sys, 1          ; HALT halts
        LDL   1
        STA   q_pwke
)";
    if (pullLevel) {
        p << "        LDL   0xFF\n        STA   q_p0pl            ; key lines idle high\n";
    }
    p << "        BSET  q_klow, q_klowb\n";
    if (awake != nullptr) {
        p << "        LDL   " << s.awakeReload << "\n        STA   " << int{awake->reloadLow}
          << "\n";
        if (!sharedControl) {
            p << "        LDL   " << awakeControl << "\n        STA   " << int{awake->control}
              << "\n";
        }
    }
    if (s.timer) {
        p << "        LDL   " << s.reload << "\n        STA   q_t1r\n        LDL   " << control
          << "\n        STA   q_t1c\n";
    }
    if (s.interrupt && !enableInControl) {
        p << "        BSET  q_tie, q_tieb\n";
    }
    if (s.interrupt) {
        p << "        BSET  q_sys, q_gie\n";
    }
    if (awake != nullptr) { // some 5000 loops: the timer overflows once
        p << "        LDL   20\n        STA   q_busy\nbusy:   DJNZF q_busy + 1, busy\n"
          << "        DJNZF q_busy, busy\n";
    }
    p << R"(
loop:   HALT
        INCF  q_wake
        BCLR  q_tif, 1
        JMP   loop
)";
    return p.str();
}

struct KeyEvent {
    std::uint64_t pass; // before this pass
    bool down;
};

// Key line 0 pulled to ground: a held key the wake-up condition sees at once.
void Apply(CEmuEngine& engine, const KeyEvent& e) {
    const int p0 = engine.Cpu().Map().ports[0].data;
    if (e.down) {
        engine.WakeCore();
        if (engine.GetRunState() != RunState::Stop) {
            engine.PressKey(p0, 0, 0, 0, 0);
        }
    } else {
        engine.ReleaseKey(p0, 0, 0, 0);
    }
}

// Runs the engine until `passes` passes are done; returns the passes it skipped.
std::uint64_t RunTo(CEmuEngine& engine, std::uint64_t passes, bool skip) {
    std::uint64_t skipped = 0;
    while (engine.Passes() < passes) {
        if (skip) {
            const std::uint64_t n = engine.SkipIdlePasses(passes - engine.Passes());
            skipped += n;
            if (n != 0) {
                continue;
            }
        }
        EXPECT_NE(engine.RunPassNoWait(), CEmuEngine::kPassEnded);
    }
    return skipped;
}

class IdleSkipTest : public testing::TestWithParam<const char*> {};

TEST_P(IdleSkipTest, SkippedIdlePassesLeaveTheSameChipAsPassesOneByOne) {
    const char* model = GetParam();
    constexpr std::uint64_t kPasses = 240'000;
    const std::vector<KeyEvent> events = {
        {90'001, true}, {140'017, false}, {200'000, true}, {200'003, false}};
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        const std::string source = Program(model, s);
        auto stepped = test::EngineWithProgram(source, model);
        auto skipping = test::EngineWithProgram(source, model);
        stepped->BeginManualRun();
        skipping->BeginManualRun();

        std::uint64_t skipped = 0;
        int wakesBeforeKey = 0;
        for (const KeyEvent& e : events) {
            RunTo(*stepped, e.pass - 1, false);
            skipped += RunTo(*skipping, e.pass - 1, true);
            SCOPED_TRACE(testing::Message() << "before pass " << e.pass);
            test::ExpectSameChip(*stepped, *skipping);
            if (e.pass == events.front().pass) {
                wakesBeforeKey = stepped->Cpu().commonRam[kWakeCell];
            }
            Apply(*stepped, e);
            Apply(*skipping, e);
        }
        RunTo(*stepped, kPasses, false);
        skipped += RunTo(*skipping, kPasses, true);
        test::ExpectSameChip(*stepped, *skipping);

        // Not vacuous: the chip slept most of the time, and woke as the scenario says.
        EXPECT_GT(skipped, kPasses / 2);
        const CCpu& cpu = stepped->Cpu();
        if (s.haltWake) {
            EXPECT_GT(wakesBeforeKey, 10) << "timer 1 wakes the chip";
        } else if (cpu.Map().ports[0].pullLevel != kNoReg) {
            // (RK7050 composes its key lines from a configuration register: there they may
            // idle low and wake the chip at once; the comparison above holds all the same.)
            EXPECT_EQ(wakesBeforeKey, 0);
            EXPECT_NE(cpu.commonRam[kWakeCell], 0) << "the keys wake the chip";
        }
        if (s.interrupt) {
            EXPECT_GT(cpu.commonRam[kIsrCell], 0) << "the timer interrupt is taken";
        }
        if (s.awakeTimer >= 0) {
            const int flag = cpu.Map().timers[s.awakeTimer].traits.flagBit;
            EXPECT_EQ(cpu.sfr.RawRegBit(cpu.Map().tif, flag), 1) << "the timer counted awake";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Family3Models, IdleSkipTest, testing::ValuesIn(kModels));

// No skip where the chip is not idle: running, stopped, or halted with a key held.
TEST(IdleSkip, OnlyAHaltedChipWithNoKeyDownIsSkipped) {
    auto engine = test::EngineWithProgram("BSET SYSCON, 1\nloop: HALT\nJMP loop\n");
    engine->BeginManualRun();
    EXPECT_EQ(engine->SkipIdlePasses(1000), 0u); // running
    while (engine->GetRunState() != RunState::Halt) {
        engine->RunPassNoWait();
    }
    engine->RunPassNoWait(); // the clock has settled
    const std::uint64_t before = engine->Passes();
    EXPECT_EQ(engine->SkipIdlePasses(1000), 1000u); // nothing ahead can end this halt
    EXPECT_EQ(engine->Passes(), before + 1000);
    engine->PressKey(16, 7, 57, 0, 0);
    EXPECT_EQ(engine->SkipIdlePasses(1000), 0u);
    engine->ReleaseKey(16, 7, 57, 0);
    EXPECT_EQ(engine->SkipIdlePasses(1000), 0u); // a release is posted
    engine->RunPassNoWait();
    EXPECT_EQ(engine->SkipIdlePasses(1000), 1000u);

    auto stopped = test::EngineWithProgram("HALT\nNOP\n");
    stopped->BeginManualRun();
    while (stopped->RunPassNoWait() != CEmuEngine::kPassBlocked) {
    }
    EXPECT_EQ(stopped->SkipIdlePasses(1000), 0u);
}

} // namespace
} // namespace tq580
