// The chip reset: LCD memory cleared, program counter 0, the model's register defaults.

#include "engine/CEmuEngine.h"

namespace tq580 {

void CEmuEngine::ResetChip(int keepKeys) {
    cpu.lcd.ClearAll();
    cpu.SetPC(0);
    // The model's reset table is applied in order, so a later entry for the same register
    // overrides an earlier one.
    const std::span<const ResetWrite> table = cpu.Model().resetWrites;
    if (table.empty()) {
        return; // no defaults: the key state stays as it was
    }
    CSFRRam& sfr = cpu.sfr;
    for (const ResetWrite& w : table) {
        switch (w.kind) {
        case ResetWrite::Kind::Write:
            sfr.WriteReg(w.reg, w.value);
            break;
        case ResetWrite::Kind::ClearBit:
            sfr.SetRegBit(w.reg, w.value, 0);
            break;
        case ResetWrite::Kind::SysconFromWord12Bit9:
            // Program word 12 is read here, so the image must already be in program memory; with
            // its bit 9 set the register gets 17, else 16.
            sfr.WriteReg(w.reg, 16 + ((cpu.ReadProgramWord(12) >> 9) & 1));
            break;
        case ResetWrite::Kind::SysconFromWord12Bit1:
            sfr.WriteReg(w.reg, (cpu.ReadProgramWord(12) >> 1) & 1);
            break;
        case ResetWrite::Kind::SysconFromImageEnd:
            sfr.WriteReg(
                w.reg,
                16 + ((cpu.ReadProgramWord(static_cast<std::uint32_t>(imageWords - 4)) >> 1) & 1));
            break;
        }
    }
    // Keys are cleared only for family 3, and only when keepKeys is zero.
    if (cpu.family == kFamily3 && keepKeys == 0) {
        cpu.keyStatus.ClearKeys();
    }
}

} // namespace tq580
