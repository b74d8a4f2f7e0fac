// The interrupt logic of both core families: two vectors, 2 for the key return lines of P0 and
// one for the three timers (8 on family 3, 4 on family 1), sampled before every fetch. The
// families differ only in the gates of the lines, which the register map names.
//
// Sources are level- or flag-driven and there is no priority logic on the chip: every source
// that qualifies at a sample makes its own entry, lines 0..7 first, then timers 0, 1, 2. Each
// entry pushes the program counter of that moment, so the handler runs once per entry and the
// last RETI returns to the interrupted program.

#include "core/CCpu.h"

#include <cstdint>

namespace tq580 {
namespace {

constexpr std::uint32_t kPortVector = 2;

// The gate of the key return lines: KLOW makes every scan line count as low, so the lines are
// live whatever KEN says.
bool KeyGateOpen(const CSFRRam& sfr, const RegisterMap& map) {
    return sfr.RawRegBit(map.klow) == 1 || sfr.RawRegBit(map.ken) == 1;
}

// Models 0 and 2: all eight lines share the key gate.
unsigned OpenLinesKeyGate(const CSFRRam& sfr, const RegisterMap& map) {
    return KeyGateOpen(sfr, map) ? 0xFFu : 0u;
}

// RK7021/RK7022: lines 4..7 are the extra return lines with their own enable. On RK7022 the
// bonding options take lines 3 and 7 out of the gating altogether while they are 0.
unsigned OpenLinesSplit(const CCpu& cpu, const RegisterMap& map) {
    unsigned open = KeyGateOpen(cpu.sfr, map) ? 0x0Fu : 0u;
    if (cpu.sfr.RawRegBit(map.extraLines) == 1) {
        open |= 0xF0u;
    }
    if (cpu.Model().lineOptionsOpenPortIrq) {
        if (cpu.line3Option == 0) {
            open |= 0x08u;
        }
        if (cpu.line7Option == 0) {
            open |= 0x80u;
        }
    }
    return open;
}

// Model 4: lines 0..3 are key lines, line 7 is wired straight to the interrupt, 4..6 are not
// connected to it.
unsigned OpenLinesLowAnd7(const CSFRRam& sfr, const RegisterMap& map) {
    return (KeyGateOpen(sfr, map) ? 0x0Fu : 0u) | 0x80u;
}

unsigned OpenLines(const CCpu& cpu, const RegisterMap& map) {
    switch (map.portIrq) {
    case PortIrqKind::KeyGate:
        return OpenLinesKeyGate(cpu.sfr, map);
    case PortIrqKind::Split:
        return OpenLinesSplit(cpu, map);
    case PortIrqKind::LowAnd7:
        return OpenLinesLowAnd7(cpu.sfr, map);
    case PortIrqKind::AllLines:
        return 0xFFu; // family 1: every line with its PIE bit set asks on its own
    case PortIrqKind::None:
        break;
    }
    return 0;
}

// A timer enters when its enable is set and it has an overflow to give; with the enable clear
// the overflow is left for a later sample.
bool TimerRequests(const CSFRRam& sfr, CTimer& timer) {
    return sfr.RawRegBit(timer.Regs().enable) == 1 && timer.TakeOverflow();
}

} // namespace

void CCpu::SampleInterrupts() {
    const RegisterMap& map = Map();
    // The hot path: with GIE clear nothing below is observable.
    if (sfr.RawRegBit(map.syscon, map.gieBit) == 0 || repeatStart != 0) {
        return;
    }

    // A line asks when its PIE bit is 1 and it is pulled low. The raw cells are read: the model-0
    // window does not hide P0 or PIE from the interrupt logic. The gates are looked at only when
    // some line asks, which keeps the usual sample short.
    const unsigned asking =
        static_cast<unsigned>(sfr.RawReg(map.pie) & ~sfr.RawReg(map.ports[0].data)) & 0xFFu;
    if (asking != 0 && map.portIrq != PortIrqKind::None) {
        const unsigned entering = asking & OpenLines(*this, map);
        for (int line = 0; line < 8; ++line) {
            if ((entering >> line) & 1u) {
                sfr.ForceRegBit(map.pif, line, 1);
                EnterInterrupt(kPortVector);
            }
        }
    }

    for (CTimer& timer : timers) {
        if (TimerRequests(sfr, timer)) {
            sfr.SetTIFBit(timer.Regs().traits.flagBit, 1);
            EnterInterrupt(map.timerVector);
        }
    }
}

// Only the program counter is saved; ACC, STATUS, the banks and the pointers are the handler's.
void CCpu::EnterInterrupt(std::uint32_t vector) {
    Push(GetPC());
    SetPC(vector);
    sfr.SetGIE(0);
}

} // namespace tq580
