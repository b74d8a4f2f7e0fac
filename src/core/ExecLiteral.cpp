// Literal instructions that do not branch: table pointer and bank loads, logic and arithmetic
// with the literal k.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

// Each literal operation gets its own instantiation, and its branch is chosen at compile time; k
// is the low byte of the word. The loads change no flag, the logic forms set only Z, and the
// arithmetic forms take their flags from the arithmetic unit through CopyFlags.
template <Op op>
int ExecLiteral(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const int k = w & 0xFF;
    const int a = cpu.sfr.GetAcc();
    const RegisterMap& m = cpu.Map();
    if constexpr (op == Op::LDTPL) {
        cpu.sfr.WriteReg(m.tpl, k);
    } else if constexpr (op == Op::LDTPH) {
        cpu.sfr.WriteReg(m.tph, k);
    } else if constexpr (op == Op::LDTPU) {
        cpu.sfr.WriteReg(m.tpu, k);
    } else if constexpr (op == Op::LDBSR) {
        cpu.sfr.WriteReg(m.bsr, k); // the bank limit of the write handler applies
    } else if constexpr (op == Op::LDL) {
        cpu.sfr.SetAcc(k);
    } else if constexpr (op == Op::ORL || op == Op::ANDL || op == Op::XORL) {
        const int v = op == Op::ORL ? (a | k) : op == Op::ANDL ? (a & k) : (a ^ k);
        cpu.sfr.SetAcc(v);
        cpu.SetZeroFrom(v);
    } else {
        CAlu& alu = cpu.alu;
        const int c = cpu.sfr.GetCarry();
        if constexpr (op == Op::ADDL || op == Op::ADCL) {
            alu.operandA = a, alu.operandB = k;
            alu.carryIn = op == Op::ADCL ? c : 0;
            alu.Add();
        } else {
            alu.operandA = k, alu.operandB = a; // k − ACC
            // SBCL hands the unit the inverted carry, so C = 1 gives carryIn 0 and C = 0 gives
            // carryIn 1; SUBL always passes 0.
            alu.carryIn = op == Op::SBCL ? 1 - c : 0;
            alu.Sub();
        }
        cpu.sfr.SetAcc(alu.result);
        cpu.CopyFlags();
    }
    return 0;
}

} // namespace

// Writes each literal operation's handler into its slot; every other slot keeps what the table
// already held.
void InstallLiteralHandlers(HandlerTable& t) {
    t[OpIndex(Op::LDTPL)] = &ExecLiteral<Op::LDTPL>;
    t[OpIndex(Op::LDTPH)] = &ExecLiteral<Op::LDTPH>;
    t[OpIndex(Op::LDTPU)] = &ExecLiteral<Op::LDTPU>;
    t[OpIndex(Op::LDBSR)] = &ExecLiteral<Op::LDBSR>;
    t[OpIndex(Op::ORL)] = &ExecLiteral<Op::ORL>;
    t[OpIndex(Op::ANDL)] = &ExecLiteral<Op::ANDL>;
    t[OpIndex(Op::XORL)] = &ExecLiteral<Op::XORL>;
    t[OpIndex(Op::ADDL)] = &ExecLiteral<Op::ADDL>;
    t[OpIndex(Op::ADCL)] = &ExecLiteral<Op::ADCL>;
    t[OpIndex(Op::SUBL)] = &ExecLiteral<Op::SUBL>;
    t[OpIndex(Op::SBCL)] = &ExecLiteral<Op::SBCL>;
    t[OpIndex(Op::LDL)] = &ExecLiteral<Op::LDL>;
}

} // namespace tq580
