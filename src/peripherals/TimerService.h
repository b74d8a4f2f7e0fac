// The timers' part of the family-3 peripheral service: counting in the run states, and timer 1's
// wake-up from the halt state.
#pragma once

namespace tq580 {

class CCpu;

// Run states 1 and 2: counts timers 0, 1 and 2, raises their TIF bits and drops overflows that
// cannot become an interrupt.
void ServiceRunningTimers(CCpu& cpu);

// Halt state: counts timer 1 (the only clock left running).
void TickHaltTimer(CCpu& cpu);

// Halt state: true when a timer-1 overflow ends the halt. It then sets TIF bit 1 and leaves the
// overflow pending only when the interrupt can follow.
bool TakeHaltTimerWake(CCpu& cpu);

} // namespace tq580
