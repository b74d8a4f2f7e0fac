// Register instructions: logic, rotations, arithmetic, moves and nibble loads on a data
// address f. The dispatcher has advanced the program counter before a handler reads its
// operands.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

// The data address is the low byte of the word; the rest of the word is ignored here.
constexpr unsigned Operand(std::uint16_t w) {
    return w & 0xFFu;
}

// Logic result to the accumulator or back to f, with Z from the computed value.
template <Op op>
int ExecLogic(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const unsigned f = Operand(w);
    const int a = cpu.sfr.GetAcc();
    // Only the four forms that write f back read it through ModifyRead; ORA, ANDA, XORA and COMA
    // read through ReadData and write the accumulator.
    constexpr bool toF = op == Op::ORF || op == Op::ANDF || op == Op::XORF || op == Op::COMF;
    const int t = toF ? cpu.ModifyRead(f) : cpu.ReadData(f);
    int v = 0;
    if constexpr (op == Op::ORA || op == Op::ORF) {
        v = t | a;
    } else if constexpr (op == Op::ANDA || op == Op::ANDF) {
        v = t & a;
    } else if constexpr (op == Op::XORA || op == Op::XORF) {
        v = t ^ a;
    } else {
        // COMA and COMF ignore ACC and complement f within 8 bits: t = 0x5A gives v = 0xA5.
        v = ~t & 0xFF;
    }
    if constexpr (toF) {
        cpu.WriteData(f, v);
    } else {
        cpu.sfr.SetAcc(v);
    }
    // Z follows v whichever the destination; no other flag changes.
    cpu.SetZeroFrom(v);
    return 0;
}

// Rotations through carry (RRC, RLC), rotations that keep the carry (SRCA, SLCA) and nibble
// swaps.
template <Op op>
int ExecRotate(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const unsigned f = Operand(w);
    const int c = cpu.sfr.GetCarry();
    // SRCA and SLCA are not register-destination forms, so they write the accumulator, and like
    // the swaps they never change the carry.
    constexpr bool toF = op == Op::RRCF || op == Op::RLCF || op == Op::SWAPF;
    const int t = toF ? cpu.ModifyRead(f) : cpu.ReadData(f);
    int v = 0;
    if constexpr (op == Op::RRCA || op == Op::RRCF || op == Op::SRCA) {
        // The old carry enters bit 7: t = 0x03 with C = 1 gives v = 0x81, and the carry then takes
        // bit 0 of t, which is 1.
        v = (c << 7) | (t >> 1);
    } else if constexpr (op == Op::RLCA || op == Op::RLCF || op == Op::SLCA) {
        // The old carry enters bit 0 and the mask drops bit 8: t = 0x81 with C = 0 gives 0x02, and
        // the new carry is 1 from bit 7.
        v = ((t << 1) | c) & 0xFF;
    } else {
        // t = 0x3C gives 0xC3.
        v = ((t & 0x0F) << 4) | (t >> 4);
    }
    if constexpr (toF) {
        cpu.WriteData(f, v);
    } else {
        cpu.sfr.SetAcc(v);
    }
    // The carry is set after the result is stored and comes from the original t, so the rotation
    // above used the carry read on entry.
    if constexpr (op == Op::RRCA || op == Op::RRCF) {
        cpu.sfr.SetCarry(t & 1);
    } else if constexpr (op == Op::RLCA || op == Op::RLCF) {
        cpu.sfr.SetCarry(t >> 7);
    }
    return 0;
}

// Arithmetic through the arithmetic unit. Register-destination forms read f as a pointer and
// carry into the register above a pointer afterwards.
template <Op op>
int ExecArithmetic(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const unsigned f = Operand(w);
    const int a = cpu.sfr.GetAcc();
    const int c = cpu.sfr.GetCarry();
    CAlu& alu = cpu.alu;

    constexpr bool toF = op == Op::ADDF || op == Op::ADCF || op == Op::DADCF || op == Op::SUBF ||
                         op == Op::SBCF || op == Op::DSBCF || op == Op::INCF || op == Op::DECF;
    constexpr bool decimal =
        op == Op::DADCA || op == Op::DADCF || op == Op::DSBCA || op == Op::DSBCF;
    // Accumulator forms read with ReadData, decimal register forms with ModifyRead, and the binary
    // register forms with PointerRead; only the binary register forms later carry into the
    // register above f.
    int t = 0;
    if constexpr (!toF) {
        t = cpu.ReadData(f);
    } else if constexpr (decimal) {
        t = cpu.ModifyRead(f);
    } else {
        t = cpu.PointerRead(f);
    }

    if constexpr (op == Op::ADDA || op == Op::ADCA || op == Op::DADCA) {
        alu.operandA = a, alu.operandB = t;
    } else if constexpr (op == Op::INCA || op == Op::INCF) {
        // INC is 1 + t through Add and DEC is t − 1 through Sub, both with a carry-in of 0.
        alu.operandA = 1, alu.operandB = t;
    } else if constexpr (op == Op::DECA || op == Op::DECF) {
        alu.operandA = t, alu.operandB = 1;
    } else {
        alu.operandA = t, alu.operandB = a; // f + ACC, f − ACC
    }
    if constexpr (op == Op::ADCA || op == Op::ADCF || op == Op::DADCA || op == Op::DADCF) {
        alu.carryIn = c;
    } else if constexpr (op == Op::SBCA || op == Op::SBCF || op == Op::DSBCA || op == Op::DSBCF) {
        // Borrowing forms take the inverted carry: C = 1 means no borrow and gives carryIn 0.
        alu.carryIn = 1 - c;
    } else {
        alu.carryIn = 0;
    }

    // DSBCA and DSBCF stay out of this list because the decimal branch below catches them first.
    constexpr bool subtract = op == Op::SUBA || op == Op::SUBF || op == Op::SBCA ||
                              op == Op::SBCF || op == Op::DECA || op == Op::DECF;
    if constexpr (op == Op::DADCA || op == Op::DADCF) {
        alu.DecimalAdd();
    } else if constexpr (op == Op::DSBCA || op == Op::DSBCF) {
        alu.DecimalSub();
    } else if constexpr (subtract) {
        alu.Sub();
    } else {
        alu.Add();
    }

    if constexpr (toF) {
        cpu.WriteData(f, alu.result);
    } else {
        cpu.sfr.SetAcc(alu.result);
    }
    if constexpr (decimal) {
        cpu.CopyFlagsCDCZ();
    } else if constexpr (op == Op::INCA || op == Op::INCF || op == Op::DECA || op == Op::DECF) {
        cpu.CopyFlagsCZOV();
    } else {
        cpu.CopyFlags();
    }
    // Only the binary register forms carry or borrow into the register above f, and they do it
    // after f and the flags are written; decimal forms and accumulator forms stop here.
    if constexpr (toF && !decimal) {
        if constexpr (subtract) {
            cpu.PropagateBorrow(f);
        } else {
            cpu.PropagateCarry(f);
        }
    }
    return 0;
}

// Moves, CLR, TST and nibble stores and loads.
template <Op op>
int ExecMove(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    // Of these forms, only MOVA, CLR and TST touch a flag, and the flag they set is Z.
    const unsigned f = Operand(w);
    const int a = cpu.sfr.GetAcc();
    if constexpr (op == Op::MOVA) {
        const int t = cpu.ReadData(f);
        cpu.sfr.SetAcc(t);
        cpu.SetZeroFrom(t);
    } else if constexpr (op == Op::STA) {
        cpu.WriteData(f, a);
    } else if constexpr (op == Op::CLR) {
        // CLR never reads f; it writes 0 and sets Z. The second family's CLR reuses this handler
        // after its own flash read.
        cpu.WriteData(f, 0);
        cpu.sfr.SetZero(1);
    } else if constexpr (op == Op::TST) {
        // TST reads f only to set Z; f and the accumulator stay as they were.
        cpu.SetZeroFrom(cpu.ReadData(f));
    } else if constexpr (op == Op::STLN) {
        const int t = cpu.ModifyRead(f);
        // ACC's low nibble replaces f's low nibble: ACC = 0x35 and f = 0xC8 give f = 0xC5, while
        // STHN gives f = 0x58.
        cpu.WriteData(f, (t & 0xF0) | (a & 0x0F));
    } else if constexpr (op == Op::STHN) {
        const int t = cpu.ModifyRead(f);
        cpu.WriteData(f, ((a & 0x0F) << 4) | (t & 0x0F));
    } else if constexpr (op == Op::LDLN) {
        // The loads clear ACC's high nibble and set no flag: f = 0xA7 gives 0x07 for LDLN and 0x0A
        // for LDHN.
        cpu.sfr.SetAcc(cpu.ReadData(f) & 0x0F);
    } else if constexpr (op == Op::LDHN) {
        cpu.sfr.SetAcc((cpu.ReadData(f) >> 4) & 0x0F);
    } else if constexpr (op == Op::RRD) {
        // Rotates the digits (ACC low, f high, f low) right by one; ACC's high nibble stays.
        const int t = cpu.ModifyRead(f);
        // ACC = 0x12 and f = 0x34 give f = 0x23 and ACC = 0x14.
        cpu.WriteData(f, ((a & 0x0F) << 4) | (t >> 4));
        cpu.sfr.SetAcc((a & 0xF0) | (t & 0x0F));
    }
    return 0;
}

} // namespace

// Each listed operation gets the instantiation of its group's handler; every other slot is left as
// it was.
void InstallRegisterHandlers(HandlerTable& t) {
    t[OpIndex(Op::ORA)] = &ExecLogic<Op::ORA>;
    t[OpIndex(Op::ORF)] = &ExecLogic<Op::ORF>;
    t[OpIndex(Op::ANDA)] = &ExecLogic<Op::ANDA>;
    t[OpIndex(Op::ANDF)] = &ExecLogic<Op::ANDF>;
    t[OpIndex(Op::XORA)] = &ExecLogic<Op::XORA>;
    t[OpIndex(Op::XORF)] = &ExecLogic<Op::XORF>;
    t[OpIndex(Op::COMA)] = &ExecLogic<Op::COMA>;
    t[OpIndex(Op::COMF)] = &ExecLogic<Op::COMF>;
    t[OpIndex(Op::RRCA)] = &ExecRotate<Op::RRCA>;
    t[OpIndex(Op::RRCF)] = &ExecRotate<Op::RRCF>;
    t[OpIndex(Op::RLCA)] = &ExecRotate<Op::RLCA>;
    t[OpIndex(Op::RLCF)] = &ExecRotate<Op::RLCF>;
    t[OpIndex(Op::SWAPA)] = &ExecRotate<Op::SWAPA>;
    t[OpIndex(Op::SWAPF)] = &ExecRotate<Op::SWAPF>;
    t[OpIndex(Op::SRCA)] = &ExecRotate<Op::SRCA>;
    t[OpIndex(Op::SLCA)] = &ExecRotate<Op::SLCA>;
    t[OpIndex(Op::ADDA)] = &ExecArithmetic<Op::ADDA>;
    t[OpIndex(Op::ADDF)] = &ExecArithmetic<Op::ADDF>;
    t[OpIndex(Op::ADCA)] = &ExecArithmetic<Op::ADCA>;
    t[OpIndex(Op::ADCF)] = &ExecArithmetic<Op::ADCF>;
    t[OpIndex(Op::DADCA)] = &ExecArithmetic<Op::DADCA>;
    t[OpIndex(Op::DADCF)] = &ExecArithmetic<Op::DADCF>;
    t[OpIndex(Op::SUBA)] = &ExecArithmetic<Op::SUBA>;
    t[OpIndex(Op::SUBF)] = &ExecArithmetic<Op::SUBF>;
    t[OpIndex(Op::SBCA)] = &ExecArithmetic<Op::SBCA>;
    t[OpIndex(Op::SBCF)] = &ExecArithmetic<Op::SBCF>;
    t[OpIndex(Op::DSBCA)] = &ExecArithmetic<Op::DSBCA>;
    t[OpIndex(Op::DSBCF)] = &ExecArithmetic<Op::DSBCF>;
    t[OpIndex(Op::INCA)] = &ExecArithmetic<Op::INCA>;
    t[OpIndex(Op::INCF)] = &ExecArithmetic<Op::INCF>;
    t[OpIndex(Op::DECA)] = &ExecArithmetic<Op::DECA>;
    t[OpIndex(Op::DECF)] = &ExecArithmetic<Op::DECF>;
    t[OpIndex(Op::MOVA)] = &ExecMove<Op::MOVA>;
    t[OpIndex(Op::STA)] = &ExecMove<Op::STA>;
    t[OpIndex(Op::CLR)] = &ExecMove<Op::CLR>;
    t[OpIndex(Op::TST)] = &ExecMove<Op::TST>;
    t[OpIndex(Op::STLN)] = &ExecMove<Op::STLN>;
    t[OpIndex(Op::STHN)] = &ExecMove<Op::STHN>;
    t[OpIndex(Op::LDLN)] = &ExecMove<Op::LDLN>;
    t[OpIndex(Op::LDHN)] = &ExecMove<Op::LDHN>;
    t[OpIndex(Op::RRD)] = &ExecMove<Op::RRD>;
}

} // namespace tq580
