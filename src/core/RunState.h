// The core's run states. The numbers are the chip's own and appear in state dumps.
#pragma once

namespace tq580 {

enum class RunState : int {
    MainClock = 1, // running, one machine cycle per main-clock tick (SYSCON clock select 1)
    SubClock = 2,  // running, one machine cycle per sub-clock tick (clock select 0)
    Stop = 3,      // every clock off: the core waits for a key to wake it
    Halt = 4,      // the core idles while the sub clock, timer 1 and the key lines stay alive
};

} // namespace tq580
