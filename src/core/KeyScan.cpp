// The key scan: after every executed instruction the chip drives its scan outputs KO0 and KO1
// (scan lines 0-7 and 8-15), strobing the line KEYCON selects low so that a pressed key on that
// line pulls its return line low.
//
// This runs once per instruction, so it is a few register reads and, only when an output
// changes, a register write. Storing the value a scan output already holds is invisible to the
// firmware; only a data breakpoint counts such a write, so with one enabled every write is made.

#include "core/CCpu.h"

namespace tq580 {
namespace {

void DriveScanOutput(CCpu& cpu, std::uint8_t reg, int value) {
    if (cpu.ramBreakpoints.AnyEnabled() || cpu.sfr.regs[reg] != value) {
        cpu.sfr.WriteReg(reg, value);
    }
}

// lines: bit n is scan line n (0 drives the line low).
void DriveScanLines(CCpu& cpu, int lines) {
    const RegisterMap& m = cpu.Map();
    DriveScanOutput(cpu, m.ko0, lines & 0xFF);
    DriveScanOutput(cpu, m.ko1, (lines >> 8) & 0xFF);
}

} // namespace

void CCpu::ScanUpdate() {
    const RegisterMap& m = Map();
    if (!m.keyMatrixLive || m.ko0 == kNoReg) {
        return;
    }
    // The scan unit reads its control bits from the main register array: model 0's register
    // window does not hide them. Bits a model lacks read 0.
    if (m.displayOn.Exists() && !sfr.RawRegBit(m.displayOn)) {
        DriveScanLines(*this, 0); // display off: every scan line low
        return;
    }
    if (sfr.RawRegBit(m.klow)) {
        return; // KLOW pulls the return lines low itself; the outputs keep their levels
    }
    if (m.scanWaitsForKen && !sfr.RawRegBit(m.ken)) {
        return;
    }
    if (!sfr.RawRegBit(m.kscan)) {
        return;
    }
    if (sfr.RawRegBit(m.kall)) {
        DriveScanLines(*this, 0);
        return;
    }
    const int line = sfr.RawReg(m.keycon) & 0x0F;
    DriveScanLines(*this, ~(1 << line) & 0xFFFF);
}

} // namespace tq580
