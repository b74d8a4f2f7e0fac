/*
 * Connects the user-interface thread with the worker: BeginPass marks each pass, HoldFetch is the
 * CPU's gate before every fetch, and AfterPass judges watchpoints and the goal once a pass
 * completes. Park blocks the worker on the condition variable until Command or Release, and the
 * mutex orders parked, commandGiven and the goal between the two threads. Every change to a stop
 * source recomputes active, the one flag the run loop reads.
 */
#include "engine/Debugger.h"

#include "core/CCpu.h"
#include "model/InstructionSet.h"
#include "peripherals/CRomBPM.h"

namespace tq580 {
namespace {

// Program addresses are 17 bits wide; goal and breakpoint addresses are wrapped to them, so
// 0x20010 becomes 0x00010.
constexpr std::uint32_t kPcMask = 0x1FFFF;

// The words of the call at `pc`, or 0 when the instruction there is no call.
int CallWordsAt(const CCpu& cpu, std::uint32_t pc) {
    const Op op = DecodeTable(cpu.family)[cpu.ReadProgramWord(pc)];
    const InstructionDef* def = FindInstruction(op, cpu.family);
    return def != nullptr && def->flow == Flow::Call ? def->words : 0;
}

} // namespace

Debugger::Debugger(CCpu& chip, CRomBPM& table) : cpu(chip), breakpoints(table) {}

// ---- User-interface thread ---------------------------------------------------------------

void Debugger::AskPause() {
    std::lock_guard<std::mutex> guard(mutex);
    pauseAsked.store(true, std::memory_order_relaxed);
    active.store(true, std::memory_order_relaxed);
}

bool Debugger::IsParked() {
    std::lock_guard<std::mutex> guard(mutex);
    return parked;
}

bool Debugger::CancelPause() {
    std::lock_guard<std::mutex> guard(mutex);
    // A pause already taken cannot be withdrawn: the worker is parked and waits for a command.
    if (parked) {
        return false;
    }
    pauseAsked.store(false, std::memory_order_relaxed);
    RefreshLocked();
    return true;
}

bool Debugger::WaitUntilParked(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(mutex);
    return changed.wait_for(guard, limit, [this] { return parked; });
}

bool Debugger::Command(Goal newGoal, std::uint32_t address) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (!parked) {
            return false;
        }
        SetGoalLocked(newGoal, address);
        parked = false;
        commandGiven = true;
    }
    // The goal is set and parked cleared under the lock, so the worker's predicate sees the new
    // goal together with commandGiven.
    changed.notify_all();
    return true;
}

void Debugger::SetBreakpoint(std::uint32_t address, bool enabled, int hitLimit) {
    std::lock_guard<std::mutex> guard(mutex);
    breakpoints.SetEntry(address & kPcMask, {enabled ? 1 : 0, hitLimit, 0});
    RefreshLocked();
}

void Debugger::SetWatchpoint(int index, const CRamBPM::Entry& entry) {
    std::lock_guard<std::mutex> guard(mutex);
    cpu.ramBreakpoints.SetBreakpoint(index, entry);
    RefreshLocked();
}

void Debugger::Refresh() {
    std::lock_guard<std::mutex> guard(mutex);
    RefreshLocked();
}

void Debugger::RefreshLocked() {
    // With no pause, no held fetch, goal Run and no enabled entry, active falls to false and the
    // run loop skips the debugger.
    const bool any = pauseAsked.load(std::memory_order_relaxed) || fetchHeld || goal != Goal::Run ||
                     breakpoints.AnyEnabled() || cpu.ramBreakpoints.AnyEnabled();
    active.store(any, std::memory_order_relaxed);
}

// ---- The running side ----------------------------------------------------------------------

void Debugger::SetGoal(Goal newGoal, std::uint32_t address) {
    std::lock_guard<std::mutex> guard(mutex);
    SetGoalLocked(newGoal, address);
}

void Debugger::SetGoalLocked(Goal newGoal, std::uint32_t address) {
    goal = newGoal;
    goalPc = address & kPcMask;
    goalSp = cpu.sfr.GetSP();
    if (goal == Goal::Over) {
        const std::uint32_t pc = cpu.GetPC();
        const int words = CallWordsAt(cpu, pc);
        // Step over on a non-call becomes a one-instruction step; a two-word call at 0x1FFFF sets
        // goalPc to 0x00001.
        if (words == 0) {
            goal = Goal::Instruction;
        } else {
            goalPc = (pc + static_cast<std::uint32_t>(words)) & kPcMask;
        }
    }
    // A held fetch runs without the gate anyway: it is the free one.
    freeFetch = !fetchHeld;
    RefreshLocked();
}

bool Debugger::Park(StopReason reason, const std::atomic<int>& running) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        parked = true;
        // The old command is consumed and the goal reset to Run, so only the next command's goal
        // applies.
        commandGiven = false;
        pauseAsked.store(false, std::memory_order_relaxed);
        goal = Goal::Run;
        RefreshLocked();
    }
    changed.notify_all();
    if (onStop) {
        onStop(reason);
    }
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard,
                 [&] { return commandGiven || running.load(std::memory_order_relaxed) != 1; });
    parked = false;
    // Cleared here too, since Release, unlike Command, never clears parked.
    return commandGiven;
}

void Debugger::Release() {
    { std::lock_guard<std::mutex> guard(mutex); }
    changed.notify_all();
}

void Debugger::ReportEnded() {
    if (onStop) {
        onStop(StopReason::Ended);
    }
}

void Debugger::BeginPass() {
    cyclesAtPassStart = cpu.totalCycles;
}

bool Debugger::HoldFetch(std::uint32_t pc) {
    if (freeFetch) {
        freeFetch = false;
        return false;
    }
    // A run-to target is checked before breakpoints, so an address that is both reports Step and
    // counts no breakpoint hit.
    if (goal == Goal::To && pc == goalPc) {
        heldReason = StopReason::Step;
    } else if (breakpoints.AnyEnabled() && breakpoints.CountHit(pc)) {
        heldReason = StopReason::Breakpoint;
    } else {
        return false;
    }
    fetchHeld = true;
    active.store(true, std::memory_order_relaxed);
    return true;
}

void Debugger::ReleaseHeldFetch() {
    fetchHeld = false;
    Refresh();
}

std::optional<StopReason> Debugger::AfterPass() {
    // A watchpoint wins over the goal and is reported once, its flag cleared.
    if (cpu.dataBreakHit != 0) {
        cpu.dataBreakHit = 0;
        return StopReason::Watchpoint;
    }
    if (cpu.totalCycles == cyclesAtPassStart) {
        return std::nullopt; // no instruction completed: an idle pass, or a clock tick
    }
    // Distance in 8 bits: SP 0x40 at the command and 0x42 after a return give 2, so Out stops;
    // 0x3E after a call gives 0xFE and the run goes on.
    const int spAbove = (cpu.sfr.GetSP() - goalSp) & 0xFF;
    switch (goal) {
    case Goal::Instruction:
        return StopReason::Step;
    case Goal::Over:
        if (cpu.GetPC() == goalPc && spAbove == 0) {
            return StopReason::Step;
        }
        break;
    case Goal::Out:
        // The stack grows downwards by two cells an entry: above is a small positive distance.
        if (spAbove != 0 && spAbove < 0x80) {
            return StopReason::Step;
        }
        break;
    case Goal::Run:
    case Goal::To:
        break;
    }
    return std::nullopt;
}

} // namespace tq580
