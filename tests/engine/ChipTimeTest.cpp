// The chip's own time: the peripheral service counted in passes whether the core is busy or
// halted, and the worker that sleeps over a halted chip's idle passes yet wakes at once for a
// key or a stop; the speed factor; the worker's start and stop.

#include "engine/EngineTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace tq580 {
namespace {

using test::EngineWithProgram;
using test::Eventually;
using test::WaitForIdle;

// Timer 1 with reload 0 and prescale 4 overflows every 5 services; its interrupt counts the
// overflows in a 16-bit counter at 0x50 (low) and 0x51 (high).
constexpr const char* kTimerCounting = R"(
        .org  0
        JMP   start
        .org  8
        INCF  0x50
        JBC   STATUS, Z, .done
        INCF  0x51
.done:  BCLR  TIF, 1
        RETI
        .org  0x20
start:  LDL   0
        STA   T1RL
        LDL   CONTROL
        STA   T0CON             ; timer 1 is the high nibble: run, and halt wake-up if asked
        BSET  TIE, 1
        BSET  SYSCON, 2         ; GIE
        BSET  SYSCON, 1         ; HALT halts
loop:   BODY
        JMP   loop
)";

std::string TimerProgram(bool halted) {
    std::string source = kTimerCounting;
    const auto put = [&](const std::string& name, const std::string& value) {
        source.replace(source.find(name), name.size(), value);
    };
    put("CONTROL", halted ? "0xC0" : "0x40");
    put("BODY", halted ? "HALT" : "INCF 0x60");
    return source;
}

// A cell of the common RAM by its data address (it begins after the registers).
int RamCell(const CCpu& cpu, unsigned address) {
    return cpu.commonRam[address - cpu.sfrCount];
}

int Overflows(const CCpu& cpu) {
    return RamCell(cpu, 0x50) + 256 * RamCell(cpu, 0x51);
}

// Over 792012 passes (two whole cycles of the schedule) the chip gets exactly 6250 services,
// one per 126.72192 passes, busy or halted; timer 1 overflows at every fifth.
TEST(ChipTime, ServicesFollowThePassCountBusyOrHalted) {
    constexpr std::uint64_t kPasses = 2 * ServiceSchedule::kPassesPerCycle;
    for (const bool halted : {false, true}) {
        SCOPED_TRACE(halted ? "halted" : "busy");
        auto engine = EngineWithProgram(TimerProgram(halted));
        engine->BeginManualRun();
        std::uint64_t skipped = 0;
        while (engine->Passes() < kPasses) {
            const std::uint64_t n = engine->SkipIdlePasses(kPasses - engine->Passes());
            skipped += n;
            if (n == 0) {
                ASSERT_EQ(engine->RunPass(), 1);
            }
        }
        EXPECT_EQ(engine->Cpu().serviceSchedule.Services(), 6250u);
        EXPECT_NEAR(Overflows(engine->Cpu()), 6250 / 5, 1);
        if (halted) {
            EXPECT_GT(skipped, kPasses * 9 / 10); // the halted chip is mostly skipped
        } else {
            EXPECT_EQ(skipped, 0u);
        }
    }
}

TEST(Worker, HundredStopAndStartPairsWithTheWorkerInTheStopStateEnd) {
    auto engine = EngineWithProgram("HALT\nNOP\n"); // SYSCON bit 1 clear: HALT stops
    engine->StartEngine();
    ASSERT_TRUE(Eventually([&] { return engine->GetRunState() == RunState::Stop; }));
    for (int i = 0; i < 100; ++i) {
        engine->StopEngine();
        engine->StartEngine(); // joins the stopped worker first: it must see the stop's signal
        EXPECT_FALSE(engine->IsWorkerIdle());
    }
    engine->StopEngine();
    EXPECT_TRUE(WaitForIdle(*engine));
}

// Halted with no timer: nothing ahead can end the halt, so the worker sleeps for as long as it
// may. A key (ground key on line 0, which the program arms to wake) and a stop end that sleep
// at once, at either speed.
constexpr const char* kHaltUntilKey = R"(
        .org  0x20
        LDL   1
        STA   PWKE
        LDL   0xFF
        STA   P0PL              ; key lines idle high
        BSET  KEYCON, 7         ; KLOW
        BSET  SYSCON, 1         ; HALT halts
loop:   HALT
        INCF  0x50
        JMP   loop
)";

int KeyWakes(const CCpu& cpu) {
    return RamCell(cpu, 0x50);
}

// The engine's side of the wake, pass by pass on the test's own thread: a key that ends the halt
// always lets the chip run the instruction after HALT before it can halt again, however soon
// after the wake the key comes up.
TEST(ChipTime, AKeyThatEndsTheHaltRunsTheInstructionAfterIt) {
    for (const int heldAfterWake : {0, 1, 2, 5, 50, 500}) {
        SCOPED_TRACE(heldAfterWake);
        auto engine = EngineWithProgram(kHaltUntilKey);
        engine->BeginManualRun();
        const auto runUntil = [&](auto done) {
            for (int pass = 0; pass < 100000 && !done(); ++pass) {
                ASSERT_EQ(engine->RunPass(), 1);
            }
            ASSERT_TRUE(done());
        };
        runUntil([&] { return engine->GetRunState() == RunState::Halt; });
        engine->PressKey(16, 0, 0, 0, 0);
        runUntil([&] { return engine->GetRunState() != RunState::Halt; });
        for (int pass = 0; pass < heldAfterWake; ++pass) {
            ASSERT_EQ(engine->RunPass(), 1);
        }
        engine->ReleaseKey(16, 0, 0, 0);
        runUntil([&] { return engine->GetRunState() == RunState::Halt; });
        EXPECT_GE(KeyWakes(engine->Cpu()), 1);
    }
}

class SleepingWorker : public testing::TestWithParam<int> {};

// The same on the worker thread, which sleeps through the halt: the key ends a sleep that would
// otherwise last for hours. The test waits for what the chip must do, with deadlines far beyond
// any delay of a busy machine, and reads the chip once the worker has ended.
TEST_P(SleepingWorker, KeyAndStopEndTheSleepOfAHaltedChip) {
    auto engine = EngineWithProgram(kHaltUntilKey);
    engine->SetSpeed(GetParam());
    engine->StartEngine();
    ASSERT_TRUE(Eventually([&] { return engine->GetRunState() == RunState::Halt; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well into its sleep
    EXPECT_EQ(engine->GetRunState(), RunState::Halt);

    engine->PressKey(16, 0, 0, 0, 0);
    ASSERT_TRUE(Eventually([&] { return engine->GetRunState() != RunState::Halt; }));
    engine->ReleaseKey(16, 0, 0, 0);
    ASSERT_TRUE(Eventually([&] { return engine->GetRunState() == RunState::Halt; }));

    engine->StopEngine();
    EXPECT_TRUE(WaitForIdle(*engine));
    EXPECT_GE(KeyWakes(engine->Cpu()), 1); // read once the worker has ended
}

INSTANTIATE_TEST_SUITE_P(Speeds, SleepingWorker, testing::Values(1, CEmuEngine::kUnlimited));

// A speed factor runs the chip's time that many times faster than real time. The chip halts
// with nothing ahead to end the halt, so the worker counts its passes from the clock as it
// sleeps: the count follows the real time, however busy the host, and bounds on either side
// of it need no tight margins. At most the passes of the whole run (and of the tick it began
// in); at least half those of the time the chip was surely halted.
TEST(Worker, SpeedFactorRunsTheChipsTimeThatManyTimesFaster) {
    using std::chrono::steady_clock;
    constexpr double kPassesPerSecond = 4'224'064;
    const auto seconds = [](steady_clock::duration d) {
        return std::chrono::duration<double>(d).count();
    };
    for (const int speed : {1, 8}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        auto engine = EngineWithProgram("BSET SYSCON, 1\nloop: HALT\nJMP loop\n");
        engine->SetSpeed(speed);
        const steady_clock::time_point started = steady_clock::now();
        engine->StartEngine();
        ASSERT_TRUE(Eventually([&] { return engine->GetRunState() == RunState::Halt; }));
        const steady_clock::time_point halted = steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const steady_clock::time_point stopped = steady_clock::now();
        engine->StopEngine();
        ASSERT_TRUE(WaitForIdle(*engine));
        const steady_clock::time_point ended = steady_clock::now();

        const double rate = speed * kPassesPerSecond;
        const auto passes = static_cast<double>(engine->Passes());
        EXPECT_LE(passes, rate * seconds(ended - started) + 2.0 * CEmuEngine::kPassesPerTick);
        EXPECT_GE(passes, rate * seconds(stopped - halted) / 2);
    }
}

} // namespace
} // namespace tq580
