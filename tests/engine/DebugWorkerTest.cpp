// The debugger with the worker thread: pausing and resuming a running, a halted and a stopped
// chip, commands to the parked worker, breakpoints and watchpoints that park it, and a stop while
// parked. The chip is read only while the worker is parked.

#include "engine/DebugTestSupport.h"
#include "engine/Snapshot.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace tq580 {
namespace {

using namespace std::chrono_literals;
using test::Debugged;
using test::DebuggedProgram;
using test::StopLog;
using test::WaitForIdle;

constexpr std::string_view kCounting = R"(
        .org  0
        JMP   start
        .org  0x20
start:  NOP
loop:   INCF  0x40
        CALL  sub
after:  INCF  0x41
        JMP   loop
sub:    INCF  0x43
        RET
)";

// Starts the worker at `speed` with a stop log attached.
void Start(DebuggedProgram& p, StopLog& log, int speed) {
    log.Attach(*p.engine);
    p.engine->SetSpeed(speed);
    p.engine->StartEngine();
}

void StopAndJoin(DebuggedProgram& p) {
    p.engine->StopEngine();
    EXPECT_TRUE(WaitForIdle(*p.engine));
}

class DebugWorkerPause : public testing::TestWithParam<int> {};

TEST_P(DebugWorkerPause, ParksBetweenPassesAndResumes) {
    DebuggedProgram p = Debugged(kCounting);
    StopLog log;
    Start(p, log, GetParam());
    ASSERT_TRUE(test::Eventually([&] { return p.engine->Passes() > 1000; }));
    p.engine->Pause();
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(log.Await(1), StopReason::Paused);
    const std::uint64_t parkedAt = p.engine->Passes();
    const int count = p.Cell(0x40);
    EXPECT_GT(count, 0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(p.engine->Passes(), parkedAt); // nothing runs while parked
    EXPECT_EQ(p.Cell(0x40), count);

    p.Cpu().WriteData(0x50, 0x5A); // the chip may be changed while parked
    EXPECT_FALSE(p.engine->Resume().has_value());
    EXPECT_FALSE(p.engine->Debug().Active()); // the ordinary pass again
    ASSERT_TRUE(test::Eventually([&] { return p.engine->Passes() > parkedAt + 1000; }));
    StopAndJoin(p);
    EXPECT_EQ(p.Cell(0x50), 0x5A);
}

std::string SpeedName(const testing::TestParamInfo<int>& speed) {
    return speed.param == 1 ? "Paced" : "Unlimited";
}

INSTANTIATE_TEST_SUITE_P(Speeds, DebugWorkerPause, testing::Values(1, CEmuEngine::kUnlimited),
                         SpeedName);

// HALT halts (SYSCON bit 1) with nothing that could end it: the worker sleeps.
constexpr std::string_view kHaltForever = R"(
        .org  0
        JMP   start
        .org  0x20
start:  BSET  SYSCON, 1
        HALT
        INCF  0x40
)";

TEST(DebugWorker, PauseParksASleepingWorkerAndItSleepsAgainAfterResume) {
    for (const std::string_view program : {kHaltForever, std::string_view("HALT\nNOP\n")}) {
        DebuggedProgram p = Debugged(program);
        StopLog log;
        Start(p, log, 1);
        const RunState idle = program == kHaltForever ? RunState::Halt : RunState::Stop;
        ASSERT_TRUE(test::Eventually([&] { return p.engine->GetRunState() == idle; }));
        std::this_thread::sleep_for(20ms); // into the sleep or the stop-state wait
        p.engine->Pause();
        ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
        EXPECT_EQ(log.Await(1), StopReason::Paused);
        EXPECT_EQ(p.Cell(0x40), 0);
        p.engine->Resume();
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(p.engine->GetRunState(), idle); // a pause is no wake-up
        // A second pause finds it asleep again.
        p.engine->Pause();
        ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
        EXPECT_EQ(log.Await(2), StopReason::Paused);
        EXPECT_EQ(p.Cell(0x40), 0);
        p.engine->Resume();
        StopAndJoin(p);
    }
}

TEST(DebugWorker, StopWhileParkedEndsTheWorker) {
    DebuggedProgram p = Debugged(kCounting);
    StopLog log;
    Start(p, log, CEmuEngine::kUnlimited);
    p.engine->Pause();
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    StopAndJoin(p);
    EXPECT_FALSE(p.engine->Debug().IsParked());
    EXPECT_EQ(log.Reasons(), std::vector<StopReason>{StopReason::Paused});
}

TEST(DebugWorker, BreakpointParksBeforeItsInstructionAndCommandsGoOnFromThere) {
    DebuggedProgram p = Debugged(kCounting);
    StopLog log;
    p.engine->Debug().SetBreakpoint(p.Label("after"), true);
    Start(p, log, CEmuEngine::kUnlimited);
    EXPECT_EQ(log.Await(1), StopReason::Breakpoint);
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(p.Pc(), p.Label("after"));
    EXPECT_EQ(p.Cell(0x41), 0);

    p.engine->StepInstruction();
    EXPECT_EQ(log.Await(2), StopReason::Step);
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(p.Pc(), p.Label("after") + 1);
    EXPECT_EQ(p.Cell(0x41), 1);

    p.engine->RunTo(p.Label("sub"));
    EXPECT_EQ(log.Await(3), StopReason::Step);
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(p.Pc(), p.Label("sub"));

    p.engine->StepOut();
    EXPECT_EQ(log.Await(4), StopReason::Step);
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(p.Pc(), p.Label("after"));
    EXPECT_EQ(p.Cell(0x43), 2);

    p.engine->Resume(); // on the breakpoint: runs it, stops there next time round
    EXPECT_EQ(log.Await(5), StopReason::Breakpoint);
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(p.Cell(0x41), 2);
    StopAndJoin(p);
}

TEST(DebugWorker, WatchpointParksAfterTheWrite) {
    DebuggedProgram p = Debugged(kCounting);
    StopLog log;
    CRamBPM::Entry watch;
    watch.address = 0x43;
    watch.value = 7;
    watch.matchKind = CRamBPM::kMatchAddressAndValue;
    watch.enabled = 1;
    p.engine->Debug().SetWatchpoint(2, watch);
    Start(p, log, 1);
    EXPECT_EQ(log.Await(1), StopReason::Watchpoint);
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_EQ(p.Cell(0x43), 7);
    EXPECT_EQ(p.Pc(), p.Label("sub") + 1);
    EXPECT_EQ(p.Cpu().dataBreakHit, 0);
    StopAndJoin(p);
}

TEST(DebugWorker, AWorkerThatEndsByItselfReportsIt) {
    DebuggedProgram p = Debugged("INCF 0x60\n.dw 0x0040\n"); // an invalid instruction
    StopLog log;
    Start(p, log, 1);
    EXPECT_EQ(log.Await(1), StopReason::Ended);
    StopAndJoin(p);
}

TEST(DebugWorker, APauseNoWorkerTookIsWithdrawnAndTheNextWorkerRuns) {
    // A worker that ended by itself, then a pause it never saw.
    DebuggedProgram ended = Debugged("INCF 0x60\n.dw 0x0040\n");
    StopLog endedLog;
    Start(ended, endedLog, 1);
    EXPECT_EQ(endedLog.Await(1), StopReason::Ended);
    ASSERT_TRUE(WaitForIdle(*ended.engine));
    ended.engine->Pause();
    EXPECT_TRUE(ended.engine->Debug().Active());
    EXPECT_TRUE(ended.engine->Debug().CancelPause());
    EXPECT_FALSE(ended.engine->Debug().PauseAsked());
    EXPECT_FALSE(ended.engine->Debug().Active());
    StopAndJoin(ended);

    // Withdrawn before a worker started, the pause leaves the next worker running freely.
    DebuggedProgram p = Debugged(kCounting);
    StopLog log;
    p.engine->Pause();
    ASSERT_TRUE(p.engine->Debug().CancelPause());
    Start(p, log, CEmuEngine::kUnlimited);
    ASSERT_TRUE(test::Eventually([&] { return p.engine->Passes() > 1000; }));
    EXPECT_FALSE(p.engine->Debug().IsParked());

    // A parked worker keeps its pause: only a command sends it on.
    p.engine->Pause();
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    EXPECT_FALSE(p.engine->Debug().CancelPause());
    EXPECT_TRUE(p.engine->Debug().IsParked());
    EXPECT_EQ(log.Await(1), StopReason::Paused);
    StopAndJoin(p);
}

// What the window's state commands do: the chip saved and put back while the worker is parked,
// over and over, with the worker running in between.
TEST(DebugWorker, SnapshotsOfAParkedWorkerComeBackExactly) {
    DebuggedProgram p = Debugged(kCounting);
    StopLog log;
    Start(p, log, CEmuEngine::kUnlimited);
    ASSERT_TRUE(test::Eventually([&] { return p.engine->Passes() > 1000; }));
    p.engine->Pause();
    ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
    const std::vector<std::uint8_t> first = SaveSnapshot(*p.engine);
    const int counted = p.Cell(0x40);
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(p.engine->Debug().Command(Debugger::Goal::Run));
        p.engine->Pause();
        ASSERT_TRUE(p.engine->Debug().WaitUntilParked(test::kDeadline));
        const std::vector<std::uint8_t> now = SaveSnapshot(*p.engine);
        ASSERT_FALSE(LoadSnapshot(*p.engine, first));
        EXPECT_EQ(SaveSnapshot(*p.engine), first);
        EXPECT_EQ(p.Cell(0x40), counted);
        ASSERT_FALSE(LoadSnapshot(*p.engine, now));
        EXPECT_EQ(SaveSnapshot(*p.engine), now);
    }
    StopAndJoin(p);
}

} // namespace
} // namespace tq580
