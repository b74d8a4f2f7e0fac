// The worker thread that runs the chip, and the pass it runs.
//
// Time: the chip runs on its own time, counted in passes. The worker turns that into real time
// in one place, the pacing wait every 66001 passes. While the core is halted with nothing to do,
// the worker takes the idle passes arithmetically up to the pass in which the halt can end, and
// sleeps through the real time they stand for: a halted calculator costs next to nothing, and
// ends up exactly where running the passes one by one would have left it.

#include "engine/CEmuEngine.h"
#include "platform/Pacer.h"

namespace tq580 {

CEmuEngine::~CEmuEngine() {
    StopEngine();
    if (workerThread.joinable()) {
        workerThread.join();
    }
}

int CEmuEngine::StartEngine() {
    if (running.load(std::memory_order_relaxed) != 1) {
        // Reap a previous worker before clearing the event: one that still waits in the stop
        // state needs the signal StopEngine gave it to see that it must end.
        if (workerThread.joinable()) {
            workerThread.join();
        }
        wakeEvent.Reset();
        running.store(1, std::memory_order_relaxed);
        workerAlive.store(true, std::memory_order_release);
        workerThread = std::thread(&CEmuEngine::WorkerMain, this);
    } else {
        wakeEvent.Reset(); // a running worker starts over with a clear event
    }
    return 1;
}

void CEmuEngine::StopEngine() {
    initialized = 0;
    running.store(0, std::memory_order_relaxed);
    wakeEvent.Signal(); // releases a worker that waits in the stop state
    attention.Notify(); // and one that sleeps over idle passes
    debugger.Release(); // and one that is parked
}

void CEmuEngine::BeginManualRun() {
    wakeEvent.Reset();
    passBegun = false;
    running.store(1, std::memory_order_relaxed);
}

int CEmuEngine::WorkerMain(CEmuEngine* engine) {
    engine->RunPaced();
    engine->workerAlive.store(false, std::memory_order_release);
    return 0;
}

void CEmuEngine::RunPaced() {
    const bool paced = speed != kUnlimited;
    Pacer pacer(paced ? speed : 1);
    while (running.load(std::memory_order_relaxed) == 1) {
        if (++sliceCounter > kPassesPerPacingWait) {
            sliceCounter = 0;
            if (paced) {
                pacer.WaitForNextTick();
            }
        }
        if (debugger.Active()) [[unlikely]] {
            const int result = DebugWorkerPass();
            if (result == kPassEnded) {
                break;
            }
            if (result == kPassParked) {
                // The time spent parked is not the chip's: it is not caught up afterwards.
                pacer.Start();
            }
        } else if (OrdinaryPass() == 0) {
            break;
        }
        if (cpu.CanSkipIdlePasses()) {
            IdleWhileHalted(paced ? &pacer : nullptr);
        }
    }
    if (running.load(std::memory_order_relaxed) == 1) {
        debugger.ReportEnded(); // ended by itself, not by StopEngine
    }
}

// Passes taken at once keep the pacing count as the worker's own passes would.
void CEmuEngine::TakeIdlePasses(std::uint64_t passes) {
    CountIdlePasses(passes);
    sliceCounter = static_cast<std::uint32_t>((sliceCounter + passes) % kPassesPerTick);
}

void CEmuEngine::CountIdlePasses(std::uint64_t passes) {
    cpu.SkipIdlePasses(passes);
    passCount.fetch_add(passes, std::memory_order_relaxed);
}

// The idle passes of a halted core, up to the one in which the halt can end. Those of the
// current tick are taken at once; later ones wait for their ticks to begin, in one sleep that a
// key, a wake signal or a stop cuts short. Cut short, the worker takes only the ticks that have
// begun and goes back to passing, so it sees the key at the next tick, as it would have.
void CEmuEngine::IdleWhileHalted(Pacer* pacer) {
    attention.Clear();
    // Looked at after clearing: whatever arrives from now on ends the sleep.
    if (running.load(std::memory_order_relaxed) != 1 || !cpu.CanSkipIdlePasses() ||
        debugger.PauseAsked()) {
        return;
    }
    const std::uint64_t ahead = cpu.IdlePassesAhead();
    const std::uint64_t inThisTick = kPassesPerPacingWait - sliceCounter;
    if (ahead <= inThisTick) {
        TakeIdlePasses(ahead);
        return;
    }
    if (pacer == nullptr) { // unlimited speed: no real time to sleep through
        if (ahead != ServiceSchedule::kNever) {
            TakeIdlePasses(ahead);
        } else {
            attention.Sleep();
        }
        return;
    }
    TakeIdlePasses(inThisTick);
    const bool endless = ahead == ServiceSchedule::kNever;
    const std::uint64_t rest = endless ? 0 : ahead - inThisTick;
    const std::uint64_t ticks =
        endless ? ServiceSchedule::kNever : (rest + kPassesPerTick - 1) / kPassesPerTick;
    const std::uint64_t begun = pacer->SleepForTicks(ticks, attention);
    TakeIdlePasses(begun == ticks ? rest : begun * kPassesPerTick);
}

int CEmuEngine::RunPass() {
    if (debugger.FetchHeld()) [[unlikely]] {
        std::optional<StopReason> ignored; // the pass ends as if it had not been held
        return WatchedPass(ignored) == kPassEnded ? 0 : 1;
    }
    return OrdinaryPass();
}

int CEmuEngine::OrdinaryPass() {
    CountPass();
    cpu.keyStatus.TakeRelease();
    cpu.keyStatus.ApplyKeys();
    return RunSlice();
}

int CEmuEngine::RunPassNoWait() {
    if (debugger.FetchHeld()) [[unlikely]] {
        std::optional<StopReason> ignored;
        return WatchedPass(ignored);
    }
    if (!passBegun) {
        CountPass();
        cpu.keyStatus.TakeRelease();
        cpu.keyStatus.ApplyKeys();
    }
    const int result = Slice(false);
    passBegun = result == kPassBlocked;
    return result;
}

std::uint64_t CEmuEngine::SkipIdlePasses(std::uint64_t limit) {
    if (passBegun || running.load(std::memory_order_relaxed) != 1 || !cpu.CanSkipIdlePasses()) {
        return 0;
    }
    const std::uint64_t passes = std::min(limit, cpu.IdlePassesAhead());
    CountIdlePasses(passes);
    return passes;
}

int CEmuEngine::RunSlice() {
    return Slice(true);
}

int CEmuEngine::Slice(bool mayBlock) {
    if (running.load(std::memory_order_relaxed) != 1) {
        return 0;
    }
    if (!cpu.HasExecutor()) {
        return 0; // nothing would ever complete a slice: end as for an invalid instruction
    }
    if (cpu.GetRunState() == RunState::Stop) {
        if (mayBlock) {
            if (!wakeEvent.WaitUnless(debugger.PauseFlag())) {
                passBegun = true; // a pause: the debugged run goes on with this pass
                return kPassBlocked;
            }
        } else if (!wakeEvent.TryTake()) {
            return kPassBlocked;
        }
        if (cpu.CheckWakeUp()) {
            cpu.SetRunState(cpu.RunningState());
        }
        return 1; // a wake without the condition leads to the next wait
    }
    cpu.serviceSchedule.OnPass();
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
    attention.Notify();
}

void CEmuEngine::ReleaseKey(int regA, int bitA, int regB, int bitB) {
    cpu.keyStatus.KeyUp(regA, bitA, regB, bitB);
    attention.Notify();
}

} // namespace tq580
