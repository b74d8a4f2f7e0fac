// Idle passes of the halted family-3 core, taken arithmetically.
//
// A halted pass with no key down and no release posted does this: the key matrix has nothing
// to drive, the clock ticks (a settled clock stays as it is), and when the service is due it
// ticks timer 1 if it counts, tests the wake-up condition and looks for a timer-1 overflow that
// ends the halt. No instruction runs, so nothing samples interrupts or touches memory. Until
// the service that ends the halt, the only state that moves is the service schedule and timer
// 1's counter and overflow flag, and both can be moved by any number of passes at once.

#include "core/CCpu.h"

namespace tq580 {

std::uint64_t CCpu::IdlePassesAhead() {
    const TimerRegs& t1 = Map().timers[1];
    const bool haltWake = sfr.RawRegBit(t1.haltWake) == 1;
    std::uint64_t service = ServiceSchedule::kNever; // the service, from now, that ends the halt
    if (CheckWakeUp() || (haltWake && timer1.overflow == 1)) {
        service = 1;
    } else if (haltWake && timer1.IsCounting()) {
        service = timer1.TicksToOverflow();
    }
    return service == ServiceSchedule::kNever ? ServiceSchedule::kNever
                                              : serviceSchedule.PassesBeforeService(service);
}

void CCpu::SkipIdlePasses(std::uint64_t passes) {
    if (passes == 0) {
        return;
    }
    sfr.internalAccess = 0; // what applying an empty key list leaves
    const std::uint64_t services = serviceSchedule.Advance(passes);
    // The wake-up condition is false at each of them, and an overflow they raise with the halt
    // wake-up disabled just stays pending.
    if (timer1.IsCounting()) {
        timer1.Advance(services);
    }
}

} // namespace tq580
