// The timers in the peripheral service of the family-3 core.
//
// TIF and the enables are read and written in the main register array directly: the service is
// the hardware's own bookkeeping, not a program access, so neither the model-0 window nor the
// write handlers and data breakpoints take part.

#include "peripherals/TimerService.h"

#include "core/CCpu.h"

namespace tq580 {
namespace {

// Steps 1 to 3 of servicing one timer: count if its gate is open and flag any overflow it holds
// in TIF, a new one or one still waiting for the interrupt logic. False when it does not count.
template <int N>
bool CountAndFlag(CCpu& cpu, CTimer<N>& timer) {
    if (!timer.IsCounting()) {
        return false;
    }
    timer.Tick();
    if (timer.overflow == 1) {
        cpu.sfr.ForceRegBit(cpu.Map().tif, N, 1);
    }
    return true;
}

} // namespace

void ServiceRunningTimers(CCpu& cpu) {
    const RegisterMap& map = cpu.Map();
    const CSFRRam& sfr = cpu.sfr;
    const int gie = sfr.RawRegBit(map.syscon, map.gieBit);

    // Timers 0 and 2 lose an overflow that finds GIE or their enable clear.
    if (CountAndFlag(cpu, cpu.timer0) && (gie == 0 || sfr.RawRegBit(map.timers[0].enable) == 0)) {
        cpu.timer0.overflow = 0;
    }
    // Timer 1 ignores GIE here: an enabled overflow waits until GIE is set again.
    if (CountAndFlag(cpu, cpu.timer1) && sfr.RawRegBit(map.timers[1].enable) == 0) {
        cpu.timer1.overflow = 0;
    }
    if (CountAndFlag(cpu, cpu.timer2) && (gie == 0 || sfr.RawRegBit(map.timers[2].enable) == 0)) {
        cpu.timer2.overflow = 0;
    }
}

void TickHaltTimer(CCpu& cpu) {
    if (cpu.timer1.IsCounting()) {
        cpu.timer1.Tick();
    }
}

bool TakeHaltTimerWake(CCpu& cpu) {
    const RegisterMap& map = cpu.Map();
    CSFRRam& sfr = cpu.sfr;
    if (sfr.RawRegBit(map.timers[1].haltWake) == 0 || cpu.timer1.overflow != 1) {
        return false;
    }
    sfr.ForceRegBit(map.tif, 1, 1);
    const bool enabled = sfr.RawRegBit(map.timers[1].enable) == 1;
    const bool gieOk = !map.haltWakeNeedsGie || sfr.RawRegBit(map.syscon, map.gieBit) == 1;
    if (!enabled || !gieOk) {
        cpu.timer1.overflow = 0;
    }
    return true;
}

} // namespace tq580
