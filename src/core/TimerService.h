// The timers' part of the family-3 peripheral service: counting in the running states, and the
// halt timer's (timer 1's) wake-up from the halt state.
#pragma once

namespace tq580 {

class CCpu;

// Running states: counts timers 0, 1 and 2, raises their TIF bits and drops overflows that
// cannot become an interrupt.
void ServiceRunningTimers(CCpu& cpu);

// Halt state: counts the timers that run on the sub clock, the only clock left running
// (timer 1).
void TickHaltTimer(CCpu& cpu);

// Halt state: true when an overflow of a timer with its halt wake-up set (timer 1) ends the
// halt. It then sets the timer's TIF bit and leaves the overflow pending only when the
// interrupt can follow.
bool TakeHaltTimerWake(CCpu& cpu);

} // namespace tq580
