// The debugged run: the pass of the run loop with the debugger's gate before every fetch, and the
// worker's parking between passes (after a pause, a step's goal or a watchpoint) or before an
// instruction (at a breakpoint or a run-to target).
//
// A fetch the gate holds leaves the pass half done: the cycle is granted and an interrupt entry
// made, the instruction not yet run. The next pass of any kind first finishes it, so a held pass
// ends as if it had not been held. Passes are counted once, when they begin.

#include "engine/CEmuEngine.h"

namespace tq580 {

void CEmuEngine::Pause() {
    debugger.AskPause();
    attention.Notify(); // a worker asleep over idle passes
    wakeEvent.Poke();   // a worker in the stop-state wait, which a pause does not wake
}

std::optional<StopReason> CEmuEngine::RunForGoal(Debugger::Goal goal, std::uint32_t address) {
    if (!IsWorkerIdle()) {
        debugger.Command(goal, address);
        return std::nullopt;
    }
    debugger.SetGoal(goal, address);
    std::optional<StopReason> stop;
    for (std::uint64_t pass = 0; pass < kManualPassLimit && !stop; ++pass) {
        const int result = WatchedPass(stop);
        if (result == kPassEnded) {
            stop = StopReason::Ended;
        } else if (result == kPassBlocked) {
            stop = StopReason::WaitingForWake;
        }
    }
    debugger.SetGoal(Debugger::Goal::Run);
    return stop.value_or(StopReason::PassLimit);
}

// One pass of the worker while debugging: kPassEnded, kPassDone, or kPassParked when the
// worker parked on the way.
int CEmuEngine::DebugWorkerPass() {
    bool parked = false;
    for (;;) {
        if (debugger.PauseAsked()) {
            if (!debugger.Park(StopReason::Paused, running)) {
                return kPassEnded;
            }
            parked = true;
        }
        std::optional<StopReason> stop;
        const int result = WatchedPass(stop);
        if (result == kPassEnded) {
            return kPassEnded;
        }
        if (result == kPassBlocked) { // the stop state, with no wake signal yet
            WaitForWakeOrPause();
            continue;
        }
        if (stop) {
            if (!debugger.Park(*stop, running)) {
                return kPassEnded;
            }
            parked = true;
            if (result == kPassHeld) {
                continue; // the pass goes on from its held fetch
            }
        }
        return parked ? kPassParked : kPassDone;
    }
}

// The stop-state wait of a debugged worker: a wake signal, a pause or a stop ends it.
void CEmuEngine::WaitForWakeOrPause() {
    attention.Clear();
    // Looked at after clearing: whatever arrives from now on ends the sleep.
    if (running.load(std::memory_order_relaxed) == 1 && !wakeEvent.IsSignalled() &&
        !debugger.PauseAsked()) {
        attention.Sleep();
    }
}

// A pass that never blocks or parks: kPassEnded, kPassDone, kPassBlocked (as RunPassNoWait) or
// kPassHeld. `stop` says whether the run should stop after it.
int CEmuEngine::WatchedPass(std::optional<StopReason>& stop) {
    if (!passBegun && !debugger.FetchHeld()) {
        debugger.BeginPass();
        CountPass();
        cpu.keyStatus.TakeRelease();
        cpu.keyStatus.ApplyKeys();
    }
    const int result = WatchedSlice();
    passBegun = result == kPassBlocked;
    if (result == kPassHeld) {
        stop = debugger.HeldReason();
    } else if (result == kPassDone) {
        stop = debugger.AfterPass();
    }
    return result;
}

int CEmuEngine::WatchedSlice() {
    if (running.load(std::memory_order_relaxed) != 1) {
        return kPassEnded;
    }
    if (debugger.FetchHeld()) {
        debugger.ReleaseHeldFetch();
        return RunWatchedCycles(cpu.FinishHeldFetch());
    }
    if (!cpu.HasExecutor() || cpu.GetRunState() == RunState::Stop) {
        return Slice(false); // no fetch to gate
    }
    cpu.serviceSchedule.OnPass();
    return RunWatchedCycles(cpu.RunOnceWatched(debugger));
}

// The cycles of a pass after the first, until an instruction (or an idle tick) completes.
int CEmuEngine::RunWatchedCycles(int firstResult) {
    for (int r = firstResult;; r = cpu.RunOnceWatched(debugger)) {
        if (r == CCpu::kFetchHeld) {
            return kPassHeld;
        }
        if (r == CCpu::kInvalidInstruction) {
            return kPassEnded;
        }
        if (r == CCpu::kCompleted) {
            break;
        }
    }
    cpu.FollowClockSelect();
    return kPassDone;
}

} // namespace tq580
