// Idle passes of the halted family-3 core, taken arithmetically.
//
// A halted pass with no key down and no release posted does this: the key matrix has nothing
// to drive, the clock ticks (a settled clock stays as it is), and when the service is due it
// ticks the timers that count in halt (timer 1), tests the wake-up condition and looks for an
// overflow of a timer with its halt wake-up set. No instruction runs, so nothing samples
// interrupts or touches memory. Until the service that ends the halt, the only state that moves
// is the service schedule and those timers' counters and overflow flags, and both can be moved
// by any number of passes at once.

#include "core/CCpu.h"

#include <algorithm>

namespace tq580 {

std::uint64_t CCpu::IdlePassesAhead() {
    std::uint64_t service = ServiceSchedule::kNever; // the service, from now, that ends the halt
    if (CheckWakeUp()) {
        service = 1;
    }
    for (const CTimer& timer : timers) {
        const TimerRegs& t = timer.Regs();
        if (sfr.RawRegBit(t.haltWake) == 0) {
            continue;
        }
        if (timer.overflow == 1) {
            service = 1;
        } else if (t.traits.countsInHalt && timer.IsCounting()) {
            service = std::min(service, timer.TicksToOverflow());
        }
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
    for (CTimer& timer : timers) {
        if (timer.Regs().traits.countsInHalt && timer.IsCounting()) {
            timer.Advance(services);
        }
    }
}

} // namespace tq580
