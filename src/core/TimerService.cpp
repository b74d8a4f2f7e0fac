// The timers in the peripheral service of the family-3 core.
//
// TIF and the enables are read and written in the main register array directly: the service is
// the hardware's own bookkeeping, not a program access, so neither the model-0 window nor the
// write handlers and data breakpoints take part.

#include "core/TimerService.h"

#include "core/CCpu.h"

namespace tq580 {
namespace {

// Steps 1 to 3 of servicing one timer: count if its gate is open and flag any overflow it holds
// in TIF, a new one or one still waiting for the interrupt logic. False when it does not count.
bool CountAndFlag(CCpu& cpu, CTimer& timer) {
    if (!timer.IsCounting()) {
        return false;
    }
    timer.Tick();
    if (timer.overflow == 1) {
        cpu.sfr.ForceRegBit(cpu.Map().tif, timer.Regs().traits.flagBit, 1);
    }
    return true;
}

} // namespace

void ServiceRunningTimers(CCpu& cpu) {
    const RegisterMap& map = cpu.Map();
    const CSFRRam& sfr = cpu.sfr;
    const int gie = sfr.RawRegBit(map.syscon, map.gieBit);

    // An overflow that finds its enable clear is lost, and so is one that finds GIE clear,
    // unless the timer's enabled overflow waits for GIE to be set again (timer 1).
    for (CTimer& timer : cpu.timers) {
        if (!CountAndFlag(cpu, timer)) {
            continue;
        }
        const TimerRegs& t = timer.Regs();
        const bool kept =
            sfr.RawRegBit(t.enable) == 1 && (gie == 1 || t.traits.overflowWaitsForGie);
        if (!kept) {
            timer.overflow = 0;
        }
    }
}

void TickHaltTimer(CCpu& cpu) {
    for (CTimer& timer : cpu.timers) {
        if (timer.Regs().traits.countsInHalt && timer.IsCounting()) {
            timer.Tick();
        }
    }
}

bool TakeHaltTimerWake(CCpu& cpu) {
    const RegisterMap& map = cpu.Map();
    CSFRRam& sfr = cpu.sfr;
    bool woke = false;
    for (CTimer& timer : cpu.timers) {
        const TimerRegs& t = timer.Regs();
        if (sfr.RawRegBit(t.haltWake) == 0 || timer.overflow != 1) {
            continue;
        }
        sfr.ForceRegBit(map.tif, t.traits.flagBit, 1);
        const bool enabled = sfr.RawRegBit(t.enable) == 1;
        const bool gieOk = !map.haltWakeNeedsGie || sfr.RawRegBit(map.syscon, map.gieBit) == 1;
        if (!enabled || !gieOk) {
            timer.overflow = 0;
        }
        woke = true;
    }
    return woke;
}

} // namespace tq580
