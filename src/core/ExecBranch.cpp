// Two-word conditional branches. Their rows have the dispatcher pass over the second word and
// charge the same cycles whether or not they branch; the handler computes the target in the
// 64 K-word half of the advanced program counter, then tests. Comparisons are unsigned; no flag
// changes. The counting branches count down (DJNZ) on both families and up (IJNZ) on the second
// family.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

template <Op op>
int ExecBranch(CCpu& cpu, std::uint16_t w, std::uint16_t w2) {
    const std::uint32_t target = (cpu.GetPC() & 0x10000u) + w2;
    const unsigned f = w & 0xFFu;
    const int a = cpu.sfr.GetAcc();
    bool taken = false;
    if constexpr (op == Op::JGEL) {
        taken = a >= static_cast<int>(f);
    } else if constexpr (op == Op::JLEL) {
        taken = a <= static_cast<int>(f);
    } else if constexpr (op == Op::JEQL) {
        taken = a == static_cast<int>(f);
    } else if constexpr (op == Op::JGE) {
        taken = a >= cpu.ReadData(f);
    } else if constexpr (op == Op::JLE) {
        taken = a <= cpu.ReadData(f);
    } else if constexpr (op == Op::JEQ) {
        taken = a == cpu.ReadData(f);
    } else if constexpr (op == Op::JBC || op == Op::JBS) {
        const int bit = (cpu.ReadData(f) >> ((w >> 8) & 7)) & 1;
        taken = op == Op::JBC ? bit == 0 : bit == 1;
    } else if constexpr (op == Op::DJNZA || op == Op::IJNZA) {
        constexpr int step = op == Op::DJNZA ? -1 : 1;
        const int v = (cpu.ReadData(f) + step) & 0xFF;
        cpu.sfr.SetAcc(v);
        taken = v != 0;
    } else if constexpr (op == Op::DJNZF || op == Op::IJNZF) {
        // The counted value is stored and the branch taken before the borrow or carry moves
        // the register above a pointer, so one out of PCL lands on the branch target's PCH.
        CAlu& alu = cpu.alu;
        alu.operandA = cpu.PointerRead(f);
        alu.operandB = 1;
        alu.carryIn = 0;
        if constexpr (op == Op::DJNZF) {
            alu.Sub();
        } else {
            alu.Add();
        }
        cpu.WriteData(f, alu.result);
        if (alu.result != 0) {
            cpu.SetPC(target);
        }
        if constexpr (op == Op::DJNZF) {
            cpu.PropagateBorrow(f);
        } else {
            cpu.PropagateCarry(f);
        }
        return 0;
    }
    if (taken) {
        cpu.SetPC(target);
    }
    return 0;
}

} // namespace

void InstallBranchHandlers(HandlerTable& t) {
    t[OpIndex(Op::JGEL)] = &ExecBranch<Op::JGEL>;
    t[OpIndex(Op::JLEL)] = &ExecBranch<Op::JLEL>;
    t[OpIndex(Op::JEQL)] = &ExecBranch<Op::JEQL>;
    t[OpIndex(Op::JGE)] = &ExecBranch<Op::JGE>;
    t[OpIndex(Op::JLE)] = &ExecBranch<Op::JLE>;
    t[OpIndex(Op::JEQ)] = &ExecBranch<Op::JEQ>;
    t[OpIndex(Op::JBC)] = &ExecBranch<Op::JBC>;
    t[OpIndex(Op::JBS)] = &ExecBranch<Op::JBS>;
    t[OpIndex(Op::DJNZA)] = &ExecBranch<Op::DJNZA>;
    t[OpIndex(Op::DJNZF)] = &ExecBranch<Op::DJNZF>;
}

void InstallFamily1BranchHandlers(HandlerTable& t) {
    t[OpIndex(Op::IJNZA)] = &ExecBranch<Op::IJNZA>;
    t[OpIndex(Op::IJNZF)] = &ExecBranch<Op::IJNZF>;
}

} // namespace tq580
