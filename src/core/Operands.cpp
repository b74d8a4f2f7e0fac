// Operand reads, flag copies and pointer carry propagation shared by the instructions.

#include "core/CCpu.h"

namespace tq580 {

int CCpu::PointerRead(unsigned f) {
    int v = ModifyRead(f);
    const RegisterMap& m = Map();
    if (f == m.fsr1) {
        v = (v & 0x7F) | ((sfr.ReadReg(m.bsr1) & 1) << 7);
    } else if (m.fsr2 != kNoReg && f == m.fsr2) {
        v = (v & 0x7F) | ((sfr.ReadReg(m.bsr2) & 1) << 7);
    }
    return v;
}

namespace {

constexpr int Flag(int bit, int value) {
    return (value & 1) << bit;
}

} // namespace

void CCpu::CopyFlags() {
    if (sfr.FlagsStoreAtOnce()) {
        sfr.StoreFlags(0x3F, Flag(CSFRRam::kC, alu.carry) | Flag(CSFRRam::kDC, alu.digitCarry) |
                                 Flag(CSFRRam::kZ, alu.zero) | Flag(CSFRRam::kOV, alu.overflow) |
                                 Flag(CSFRRam::kLE, alu.le) | Flag(CSFRRam::kGE, alu.ge));
        return;
    }
    sfr.SetCarry(alu.carry);
    sfr.SetDigitCarry(alu.digitCarry);
    sfr.SetZero(alu.zero);
    sfr.SetOverflow(alu.overflow);
    sfr.SetLE(alu.le);
    sfr.SetGE(alu.ge);
}

void CCpu::CopyFlagsCZOV() {
    if (sfr.FlagsStoreAtOnce()) {
        sfr.StoreFlags(1 << CSFRRam::kC | 1 << CSFRRam::kZ | 1 << CSFRRam::kOV,
                       Flag(CSFRRam::kC, alu.carry) | Flag(CSFRRam::kZ, alu.zero) |
                           Flag(CSFRRam::kOV, alu.overflow));
        return;
    }
    sfr.SetCarry(alu.carry);
    sfr.SetZero(alu.zero);
    sfr.SetOverflow(alu.overflow);
}

void CCpu::CopyFlagsCDCZ() {
    if (sfr.FlagsStoreAtOnce()) {
        sfr.StoreFlags(1 << CSFRRam::kC | 1 << CSFRRam::kDC | 1 << CSFRRam::kZ,
                       Flag(CSFRRam::kC, alu.carry) | Flag(CSFRRam::kDC, alu.digitCarry) |
                           Flag(CSFRRam::kZ, alu.zero));
        return;
    }
    sfr.SetCarry(alu.carry);
    sfr.SetDigitCarry(alu.digitCarry);
    sfr.SetZero(alu.zero);
}

void CCpu::PropagateCarry(unsigned f) {
    PropagateInto(f, true);
}
void CCpu::PropagateBorrow(unsigned f) {
    PropagateInto(f, false);
}

// Uses the result and carry that the instruction left in the arithmetic unit. A carry (up) or a
// borrow (down, carry 0) moves the register above the pointer. On family 3 there is no carry
// from PCH into PCU and none from TPH into TPU; family 1 carries on into both, and from FADL
// into FADH.
void CCpu::PropagateInto(unsigned f, bool up) {
    const RegisterMap& m = Map();
    const bool moves = up ? alu.carry == 1 : alu.carry == 0;
    auto stepWithAlu = [this, up](std::uint8_t reg) {
        alu.operandA = ReadData(reg);
        alu.operandB = 1;
        alu.carryIn = 0;
        up ? alu.Add() : alu.Sub();
        WriteData(reg, alu.result);
        return up ? alu.carry == 1 : alu.carry == 0;
    };
    if (f == m.pcl) {
        if (moves && stepWithAlu(m.pch) && m.carryReachesTopByte) {
            stepWithAlu(m.pcu); // the whole register, not only the program counter bit
        }
        return;
    }
    std::uint8_t bank = kNoReg;
    if (f == m.fsr1) {
        bank = m.bsr1;
    } else if (m.fsr2 != kNoReg && f == m.fsr2) {
        bank = m.bsr2;
    }
    if (bank != kNoReg) {
        // Bit 7 of the 8-bit sum is bit 0 of the bank; the carry out moves the bank by two.
        sfr.SetRegBit(bank, 0, (alu.result >> 7) & 1);
        if (moves) {
            sfr.WriteReg(bank, sfr.ReadReg(bank) + (up ? 2 : -2));
        }
        return;
    }
    if (f == m.tpl && moves) {
        const int tph = sfr.ReadReg(m.tph);
        sfr.WriteReg(m.tph, tph + (up ? 1 : -1));
        if (m.carryReachesTopByte && tph == (up ? 0xFF : 0x00)) {
            sfr.WriteReg(m.tpu, (sfr.ReadReg(m.tpu) + (up ? 1 : -1)) & 0x7F);
        }
        return;
    }
    if (m.flashAddrL != kNoReg && f == m.flashAddrL && moves) {
        sfr.WriteReg(m.flashAddrH, sfr.ReadReg(m.flashAddrH) + (up ? 1 : -1));
    }
}

} // namespace tq580
