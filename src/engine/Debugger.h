// The debugger's side of the run loop: what a debugged run goes for (freely, or a step), where
// it stops (program breakpoints, data-write watchpoints, a step's goal) and the place where the
// worker parks while the user looks at the chip.
//
// Threads. The user-interface thread asks for a pause, gives the commands (Command), sets the
// breakpoints and reads IsParked; the worker (or the thread of a run driven pass by pass) calls
// the rest. The user-interface thread may read and change the chip, breakpoints included, only
// while the worker is parked (IsParked, WaitUntilParked) or no worker runs: parking and every
// command go through one mutex, which orders the two threads' accesses to the chip.
//
// Cost. Active() is the one flag the run loop looks at, once per pass; it is false unless a
// pause is asked, a step runs, a fetch is held, or a breakpoint or watchpoint is enabled. With
// it false the worker runs its ordinary pass, untouched.
#pragma once

#include "core/FetchGate.h"
#include "engine/StopReason.h"
#include "registers/CRamBPM.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace tq580 {

class CCpu;
class CRomBPM;

class Debugger final : public FetchGate {
public:
    // What a run goes for after a command.
    enum class Goal {
        Run,         // until a breakpoint, a watchpoint or a pause
        Instruction, // until one instruction has completed
        Over,        // a call: until the instruction after it, at the same stack level
        Out,         // until a return takes the stack above its level at the start
        To,          // until the program counter reaches an address, before its instruction
    };
    using StopHandler = std::function<void(StopReason)>;

    Debugger(CCpu& chip, CRomBPM& table);

    // Set once, before a worker starts. Called on the worker thread whenever it parks, and when
    // it ends by itself while debugging. It runs while the user-interface thread may not yet
    // touch the chip, and must not touch it either: a window posts a queued notification.
    void SetStopHandler(StopHandler handler) { onStop = std::move(handler); }

    // ---- User-interface thread -------------------------------------------------------------
    // Asks the worker to park after its current pass (CEmuEngine::Pause also wakes it).
    void AskPause();
    bool IsParked();
    // Withdraws a pause that no worker has taken, as when the worker ended by itself before it
    // parked, so that the next worker does not park at its first pass. False (and nothing
    // changed) when a worker is parked: a command sends it on.
    bool CancelPause();
    // Waits until the worker has parked; false when it did not within the limit.
    bool WaitUntilParked(std::chrono::milliseconds limit);
    // Sets the goal from the chip as it stands and lets a parked worker go for it; false (and
    // nothing changed) when no worker is parked. `address` is RunTo's target.
    bool Command(Goal goal, std::uint32_t address = 0);

    // A program breakpoint: stops before the instruction at `address` runs, after `hitLimit`
    // fetches of it let pass (0: at every fetch).
    void SetBreakpoint(std::uint32_t address, bool enabled, int hitLimit = 0);
    // A data-write watchpoint (0..3): see CRamBPM for address, value, mask and hit limit.
    void SetWatchpoint(int index, const CRamBPM::Entry& entry);
    // After the tables changed behind the debugger's back (model selection clears them).
    void Refresh();

    // ---- The running side ------------------------------------------------------------------
    [[nodiscard]] bool Active() const { return active.load(std::memory_order_relaxed); }
    [[nodiscard]] bool PauseAsked() const { return pauseAsked.load(std::memory_order_relaxed); }
    const std::atomic<bool>& PauseFlag() const { return pauseAsked; }
    // Sets a goal on the running side's own thread (a run driven pass by pass).
    void SetGoal(Goal goal, std::uint32_t address = 0);
    // Parks the calling worker until a command, or until `running` is not 1 and Release was
    // called. Returns false in the second case: the worker must end.
    bool Park(StopReason reason, const std::atomic<int>& running);
    // Ends a park because the worker is to end (after `running` was cleared).
    void Release();
    // Reports the end of a run to the stop handler.
    void ReportEnded();

    // Around one watched pass: BeginPass before it; HeldReason when the gate held its fetch;
    // AfterPass when it ran to its end, for a watchpoint or the goal.
    void BeginPass();
    bool HoldFetch(std::uint32_t pc) override;
    [[nodiscard]] bool FetchHeld() const { return fetchHeld; }
    StopReason HeldReason() const { return heldReason; }
    // The held fetch is about to run: the pass goes on from it.
    void ReleaseHeldFetch();
    std::optional<StopReason> AfterPass();

private:
    void SetGoalLocked(Goal goal, std::uint32_t address);
    void RefreshLocked();

    CCpu& cpu;
    CRomBPM& breakpoints;
    StopHandler onStop;

    std::mutex mutex;
    std::condition_variable changed;
    bool parked = false;       // the worker waits in Park
    bool commandGiven = false; // a command for the parked worker

    std::atomic<bool> active{false};
    std::atomic<bool> pauseAsked{false};

    // The run's goal; written on the user-interface thread only while the worker is parked.
    Goal goal = Goal::Run;
    std::uint32_t goalPc = 0;
    int goalSp = 0;
    // The first fetch after a command runs unchecked, so a run that parked before an
    // instruction (a pause, a run-to) can leave a breakpoint or a target it stands on.
    bool freeFetch = false;
    bool fetchHeld = false;
    StopReason heldReason = StopReason::Breakpoint;
    std::uint32_t cyclesAtPassStart = 0;
};

} // namespace tq580
