// The worker thread that runs the chip, and the slice it runs per pass.

#include "engine/CEmuEngine.h"
#include "platform/PacingTick.h"

namespace tq580 {

CEmuEngine::~CEmuEngine() {
    StopEngine();
    if (workerThread.joinable()) {
        workerThread.join();
    }
}

int CEmuEngine::StartEngine() {
    wakeEvent.Reset();
    if (running.load(std::memory_order_relaxed) != 1) {
        // A previous worker has returned (callers wait for IsWorkerIdle); reap its thread.
        if (workerThread.joinable()) {
            workerThread.join();
        }
        running.store(1, std::memory_order_relaxed);
        workerAlive.store(true, std::memory_order_release);
        workerThread = std::thread(&CEmuEngine::WorkerMain, this);
    }
    return 1;
}

void CEmuEngine::StopEngine() {
    initialized = 0;
    running.store(0, std::memory_order_relaxed);
    wakeEvent.Signal(); // releases a worker that waits in the stop state
}

int CEmuEngine::WorkerMain(CEmuEngine* engine) {
    while (engine->running.load(std::memory_order_relaxed) == 1) {
        if (++engine->sliceCounter > kPassesPerPacingWait) {
            engine->sliceCounter = 0;
            if (engine->pacedRun) {
                WaitForNextPacingTick();
            }
        }
        if (engine->RunPass() == 0) {
            break;
        }
    }
    engine->workerAlive.store(false, std::memory_order_release);
    return 0;
}

int CEmuEngine::RunPass() {
    cpu.keyStatus.TakeRelease();
    cpu.keyStatus.ApplyKeys();
    return RunSlice();
}

int CEmuEngine::RunSlice() {
    if (running.load(std::memory_order_relaxed) != 1) {
        return 0;
    }
    if (!cpu.HasExecutor()) {
        return 0; // nothing would ever complete a slice: end as for an invalid instruction
    }
    if (cpu.GetRunState() == 3) {
        wakeEvent.Wait();
        if (cpu.CheckWakeUp()) {
            cpu.SetRunState(cpu.RunningState());
        }
        return 1; // a wake without the condition leads to the next wait
    }
    for (;;) {
        const int r = cpu.RunOnce();
        if (r == CCpu::kInvalidInstruction) {
            return 0;
        }
        if (r == CCpu::kCompleted) {
            break;
        }
    }
    cpu.FollowClockSelect();
    return 1;
}

void CEmuEngine::PressKey(int regA, int bitA, int regB, int bitB, int hold) {
    cpu.keyStatus.KeyDown(regA, bitA, regB, bitB, hold);
}

void CEmuEngine::ReleaseKey(int regA, int bitA, int regB, int bitB) {
    cpu.keyStatus.KeyUp(regA, bitA, regB, bitB);
}

} // namespace tq580
