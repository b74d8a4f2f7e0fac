// Why a debugged run stopped.
#pragma once

namespace tq580 {

enum class StopReason {
    Paused,     // a pause asked by the user interface
    Step,       // a step, step over, step out or run-to reached its goal
    Breakpoint, // the program counter reached an enabled program breakpoint
    Watchpoint, // a data-write watchpoint triggered
    Ended,      // the run ended by itself (an invalid instruction, a model without an executor)
    // Only from a run on the calling thread:
    WaitingForWake, // the chip is in the stop state and no wake signal is pending
    PassLimit,      // the pass limit went by without any of the above
};

} // namespace tq580
