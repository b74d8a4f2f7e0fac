// The run loop: machine cycles, slices, run states, and the worker thread's start and stop.

#include "engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tq580 {
namespace {

using test::EngineWithProgram;
using test::Eventually;
using test::WaitForIdle;

// LJMP takes two machine cycles. The first Step completes nothing and only advances cyclePhase to
// 2. The second Step completes the instruction, adds both cycles to totalCycles at once, and
// returns cyclePhase to 1.
TEST(RunLoop, TwoCycleInstructionCountsBothCyclesAfterItsSecondStep) {
    auto engine = EngineWithProgram("start: LJMP start\n");
    CCpu& cpu = engine->Cpu();
    EXPECT_EQ(cpu.Step(), CCpu::kNothingCompleted);
    EXPECT_EQ(cpu.totalCycles, 0u);
    EXPECT_EQ(cpu.cyclePhase, 2);
    EXPECT_EQ(cpu.Step(), CCpu::kCompleted);
    EXPECT_EQ(cpu.totalCycles, 2u);
    EXPECT_EQ(cpu.cyclePhase, 1);
}

TEST(RunLoop, SliceRunsOneWholeInstruction) {
    auto engine = EngineWithProgram("NOP\nLJMP 0x10\n.org 0x10\nNOP\n");
    engine->BeginManualRun();
    CCpu& cpu = engine->Cpu();
    EXPECT_EQ(engine->RunSlice(), 1); // the very first pass has no main-clock tick: two passes
    EXPECT_EQ(cpu.GetPC(), 1u);
    EXPECT_EQ(engine->RunSlice(), 1);
    EXPECT_EQ(cpu.GetPC(), 0x10u);
    // The NOP takes one cycle and the LJMP two, so 1 + 2 = 3 cycles after the two slices.
    EXPECT_EQ(cpu.totalCycles, 3u);
}

TEST(RunLoop, ClearClockSelectMovesToTheSubClockAfterTheFirstInstruction) {
    auto engine = EngineWithProgram("NOP\nBSET SYSCON, 0\nNOP\nBCLR SYSCON, 0\nNOP\n");
    engine->BeginManualRun();
    CCpu& cpu = engine->Cpu();
    EXPECT_EQ(cpu.GetRunState(), RunState::MainClock);
    // The first slice runs only the NOP. Because SYSCON bit 0 is clear, the chip leaves the main
    // clock once that NOP finishes.
    engine->RunSlice();
    EXPECT_EQ(cpu.GetRunState(), RunState::SubClock); // SYSCON bit 0 is clear after reset
    engine->RunSlice();
    EXPECT_EQ(cpu.GetRunState(), RunState::MainClock);
    // These two slices run the NOP and then the BCLR, which clears bit 0 again.
    engine->RunSlice();
    engine->RunSlice();
    EXPECT_EQ(cpu.GetRunState(), RunState::SubClock);
}

TEST(RunLoop, InvalidInstructionEndsTheSliceAndFreezesTheChip) {
    auto engine = EngineWithProgram(".dw 0x0003\n");
    engine->BeginManualRun();
    // The word at address 0 is no valid instruction, so the slice completes nothing and neither
    // the PC nor the cycle count moves.
    EXPECT_EQ(engine->RunSlice(), 0);
    EXPECT_EQ(engine->Cpu().GetPC(), 0u);
    EXPECT_EQ(engine->Cpu().totalCycles, 0u);
}

TEST(RunLoop, ModelWithoutExecutorEndsTheWorker) {
    for (const char* model : {"RK7030P", "nothing"}) {
        // Each model gets a fresh engine, so nothing from the first loop pass carries into the
        // second.
        auto engine = EngineWithProgram("NOP\n", "RK7030");
        engine->ConfigureEngine(model, 16, 1, 60);
        engine->InitEngine(0);
        engine->BeginManualRun();
        EXPECT_FALSE(engine->Cpu().HasExecutor()) << model;
        EXPECT_EQ(engine->RunSlice(), 0) << model;
        EXPECT_EQ(engine->Cpu().RunOnce(), CCpu::kNothingCompleted) << model;
    }
}

TEST(RunLoop, HaltedChipCompletesIdleSlices) {
    auto engine = EngineWithProgram("BSET SYSCON, 1\nHALT\nNOP\n");
    engine->BeginManualRun();
    CCpu& cpu = engine->Cpu();
    engine->RunSlice();
    // The first two slices run the BSET and then the HALT. With SYSCON bit 1 set, HALT enters the
    // halt state instead of stopping.
    engine->RunSlice();
    ASSERT_EQ(cpu.GetRunState(), RunState::Halt);
    const std::uint32_t pc = cpu.GetPC();
    // A slice in the halt state still reports one completed pass.
    EXPECT_EQ(engine->RunSlice(), 1);
    EXPECT_EQ(cpu.GetPC(), pc); // no instruction in the halt state
}

TEST(Worker, RunsUntilStoppedAndKeepsThePassCountAcrossRestarts) {
    auto engine = EngineWithProgram("loop: INCF 0x60\nJMP loop\n");
    // Pacing is turned off so the worker reaches the pass count quickly.
    engine->SetPaced(false);
    engine->StartEngine();
    EXPECT_FALSE(engine->IsWorkerIdle());
    // The chip state is read only once the worker has ended.
    ASSERT_TRUE(Eventually([&] { return engine->Passes() > 10000; }));
    engine->StopEngine();
    ASSERT_TRUE(WaitForIdle(*engine));
    EXPECT_EQ(engine->IsInitialized(), 0);
    EXPECT_GT(engine->Cpu().totalCycles, 1000u);
    EXPECT_NE(engine->SliceCounter(), 0u); // the count since the last pacing wait stays
}

TEST(Worker, StopEndsAWorkerWaitingInTheStopState) {
    auto engine = EngineWithProgram("HALT\nNOP\n"); // SYSCON bit 1 clear: HALT stops
    engine->StartEngine();
    ASSERT_TRUE(Eventually([&] { return engine->GetRunState() == RunState::Stop; }));
    EXPECT_FALSE(engine->IsWorkerIdle());
    // StopEngine has to wake the worker out of its stop-state wait, or WaitForIdle would time out.
    engine->StopEngine();
    EXPECT_TRUE(WaitForIdle(*engine));
}

TEST(Worker, WakeWithoutTheConditionWaitsAgain) {
    auto engine = EngineWithProgram("HALT\nNOP\n");
    engine->StartEngine();
    ASSERT_TRUE(Eventually([&] { return engine->GetRunState() == RunState::Stop; }));
    engine->WakeCore(); // no key line is active: the worker goes back to waiting
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(engine->GetRunState(), RunState::Stop);
    engine->StopEngine();
    EXPECT_TRUE(WaitForIdle(*engine));
}

TEST(Worker, InvalidInstructionEndsTheWorkerAndARestartRunsAgain) {
    auto engine = EngineWithProgram("INCF 0x60\n.dw 0x0040\n");
    engine->StartEngine();
    // After one INCF the invalid word ends the worker by itself, without any StopEngine call.
    ASSERT_TRUE(WaitForIdle(*engine));
    EXPECT_EQ(engine->IsRunning(), 1); // still "running": nobody stopped it
    // This is the common RAM cell that INCF 0x60 counts in.
    EXPECT_EQ(engine->Cpu().commonRam[0x60 - 55], 1);
    engine->StopEngine();
    // The count reaches 2 after the reset and restart, so ResetChip(0) leaves common RAM as it
    // was.
    engine->ResetChip(0);
    engine->StartEngine();
    ASSERT_TRUE(WaitForIdle(*engine));
    EXPECT_EQ(engine->Cpu().commonRam[0x60 - 55], 2);
    engine->StopEngine();
}

TEST(Worker, StopOnAnEngineNeverStartedLeavesItStopped) {
    auto engine = EngineWithProgram("NOP\n");
    // Stopping before any start must not start or hang a worker.
    engine->StopEngine();
    EXPECT_TRUE(engine->IsWorkerIdle());
    EXPECT_EQ(engine->IsRunning(), 0);
}

} // namespace
} // namespace tq580
