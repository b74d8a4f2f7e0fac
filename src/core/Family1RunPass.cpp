// One pass of the second family's clocking. Unlike family 3, whose timers are serviced once per
// 30 µs of chip time, its timers count once per pass while they run, and its halt state is left
// in the pass itself: on a waking key line, or on a timer-1 overflow that may also enter the
// timer interrupt at once.

#include "core/CCpu.h"

namespace tq580 {
namespace {

template <int N>
void TickIfCounting(CTimer<N>& timer) {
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
    const int state = GetRunState();
    switch (state) {
    case 1:
    case 2:
        // The overflows stay pending for the interrupt logic, which takes them.
        TickIfCounting(timer0);
        TickIfCounting(timer1);
        TickIfCounting(timer2);
        if (state == 1 ? clock.MainTick() : clock.SubTick()) {
            return Step();
        }
        return kNothingCompleted;
    case 3:
        return kCompleted;
    case 4: {
        TickIfCounting(timer1);
        if (CheckWakeUp()) {
            SetRunState(RunningState());
        }
        const TimerRegs& t1 = Map().timers[1];
        if (sfr.RawRegBit(t1.haltWake) == 1 && timer1.TakeOverflow()) {
            SetRunState(RunningState());
            if (sfr.RawRegBit(t1.enable) == 1) {
                sfr.SetTIFBit(1, 1);
                EnterInterrupt(Map().timerVector);
            }
        }
        return kCompleted; // an idle tick completes the slice
    }
    default:
        return kNothingCompleted;
    }
}

} // namespace tq580
