// One pass of the second family's clocking. Unlike family 3, whose timers are serviced once per
// 30 µs of chip time, its timers count once per pass while they run, and its halt state is left
// in the pass itself: on a waking key line, or on an overflow of the timer with its halt wake-up
// set (timer 1), which may also enter the timer interrupt at once.

#include "core/CCpu.h"

namespace tq580 {
namespace {

void TickIfCounting(CTimer& timer) {
    if (timer.IsCounting()) {
        timer.Tick();
    }
}

} // namespace

int CCpu::RunOnceFamily1() {
    clock.Tick();
    if (watchdog.IsEnabled()) {
        watchdog.Tick();
        if (watchdog.HasExpired()) {
            SelectModel(bankCount, lcdBankCount, family, modelName, 0, 0, 0);
            return kNothingCompleted;
        }
    }
    const RunState state = GetRunState();
    switch (state) {
    case RunState::MainClock:
    case RunState::SubClock:
        // The overflows stay pending for the interrupt logic, which takes them.
        for (CTimer& timer : timers) {
            TickIfCounting(timer);
        }
        if (state == RunState::MainClock ? clock.MainTick() : clock.SubTick()) {
            return Step();
        }
        return kNothingCompleted;
    case RunState::Stop:
        return kCompleted;
    case RunState::Halt:
        for (CTimer& timer : timers) {
            if (timer.Regs().traits.countsInHalt) {
                TickIfCounting(timer);
            }
        }
        if (CheckWakeUp()) {
            SetRunState(RunningState());
        }
        for (CTimer& timer : timers) {
            const TimerRegs& t = timer.Regs();
            if (sfr.RawRegBit(t.haltWake) == 1 && timer.TakeOverflow()) {
                SetRunState(RunningState());
                if (sfr.RawRegBit(t.enable) == 1) {
                    sfr.SetTIFBit(t.traits.flagBit, 1);
                    EnterInterrupt(Map().timerVector);
                }
            }
        }
        return kCompleted; // an idle tick completes the slice
    }
    return kNothingCompleted;
}

} // namespace tq580
