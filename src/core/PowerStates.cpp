// The family-3 peripheral service by run state, and the wake-up condition of each model.
//
// Run states (RunState): running on the main or the sub clock, stop (every clock off), and halt
// (the core is idle but the sub clock, and with it timer 1 and the key lines, stays alive).

#include "core/CCpu.h"
#include "core/TimerService.h"

namespace tq580 {
namespace {

constexpr int kServiceRunning = 0;
constexpr int kServiceIdle = 2;

// The key lines able to wake: enabled in PWKE and pulled low.
unsigned WakingLines(const CSFRRam& sfr, const RegisterMap& map) {
    return static_cast<unsigned>(sfr.RawReg(map.pwke) & ~sfr.RawReg(map.ports[0].data)) & 0xFFu;
}

// Model 0. With KLOW clear a line wakes only if its pull level is high, which is the level a
// pressed key pulls down from. With KLOW set every scan line is low and any waking line counts,
// but only out of halt. P0PL goes through ReadReg, so the window decides which copy is seen.
bool WakeModel0(const CSFRRam& sfr, const RegisterMap& map) {
    const unsigned lines = WakingLines(sfr, map);
    if (sfr.RawRegBit(map.klow) == 0) {
        return (lines & static_cast<unsigned>(sfr.ReadReg(map.ports[0].pullLevel))) != 0;
    }
    return sfr.GetHaltMode() == 1 && lines != 0;
}

// Models 1 and 2. KLOW set: any waking line. KLOW clear: in wake mode 0 the pull level decides as
// on model 0; in wake mode 1 the key scan and the key lines must both be on.
bool WakeModels1and2(const CSFRRam& sfr, const RegisterMap& map) {
    const unsigned lines = WakingLines(sfr, map);
    if (sfr.RawRegBit(map.klow) == 1) {
        return lines != 0;
    }
    if (sfr.RawRegBit(map.kwm) == 0) {
        return (lines & static_cast<unsigned>(sfr.RawReg(map.ports[0].pullLevel))) != 0;
    }
    return sfr.RawRegBit(map.kscan) == 1 && sfr.RawRegBit(map.ken) == 1 && lines != 0;
}

// Model 4. Only lines 0..3 are key lines; in the first wake mode they need KLOW, in the others
// KLOW or KEN. Line 7 is a separate wake source with its own enable, tried when the key lines
// do not wake.
bool WakeModel4(const CSFRRam& sfr, const RegisterMap& map) {
    const unsigned lines = WakingLines(sfr, map);
    const bool keyLine = (lines & 0x0Fu) != 0;
    const bool klow = sfr.RawRegBit(map.klow) == 1;
    const bool firstMode = sfr.RawRegBit(map.kwm) == 0 && sfr.RawRegBit(map.wakeMode2) == 0;
    const bool gateOpen = firstMode ? klow : (klow || sfr.RawRegBit(map.ken) == 1);
    if (gateOpen && keyLine) {
        return true;
    }
    return sfr.RawRegBit(map.wakeLine7) == 1 && (lines & 0x80u) != 0;
}

void HaltService(CCpu& cpu) {
    cpu.keyStatus.ApplyKeys();
    TickHaltTimer(cpu);
    if (cpu.CheckWakeUp()) {
        cpu.SetRunState(cpu.RunningState());
    }
    if (TakeHaltTimerWake(cpu)) {
        cpu.SetRunState(cpu.RunningState());
    }
}

} // namespace

int CCpu::ServicePeripherals() {
    switch (GetRunState()) {
    case RunState::MainClock:
    case RunState::SubClock:
        ServiceRunningTimers(*this);
        return kServiceRunning;
    case RunState::Stop:
        return kServiceIdle; // stopped: nothing counts
    case RunState::Halt:
        HaltService(*this);
        return kServiceIdle;
    }
    return kServiceRunning;
}

bool CCpu::CheckWakeUp() {
    const RegisterMap& map = Map();
    switch (map.wake) {
    case WakeKind::Model0:
        return WakeModel0(sfr, map);
    case WakeKind::Models1and2:
        return WakeModels1and2(sfr, map);
    case WakeKind::Model4:
        return WakeModel4(sfr, map);
    case WakeKind::AnyLine:
        return WakingLines(sfr, map) != 0;
    case WakeKind::Never:
        break;
    }
    return false;
}

} // namespace tq580
