// The instructions in which the second core family differs from family 3: the multiplier
// (MUL, MULL), HALT without the pause before the stop state, and CLR of the flash data port.
// Its counting branches IJNZA and IJNZF share the branch handlers of family 3.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

// The 16-bit product goes to MULLO and MULHI; no flag changes.
void StoreProduct(CCpu& cpu, int product) {
    const RegisterMap& m = cpu.Map();
    cpu.sfr.WriteReg(m.mulLo, product & 0xFF);
    cpu.sfr.WriteReg(m.mulHi, (product >> 8) & 0xFF);
}

// MUL f: f × ACC. MULL k: k × ACC.
template <Op op>
int ExecMultiply(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const int a = cpu.sfr.GetAcc();
    const int t = op == Op::MUL ? cpu.ReadData(w & 0xFFu) : (w & 0xFF);
    StoreProduct(cpu, t * a);
    return 0;
}

// The second family enters the stop state at once: its HALT has no pause of the worker.
int ExecHalt(CCpu& cpu, std::uint16_t, std::uint16_t) {
    cpu.runState = cpu.sfr.GetHaltMode() ? RunState::Halt : RunState::Stop;
    return 0;
}

// Clearing the flash data port is a read cycle of the flash (with its address step) followed
// by the write of 0 that every CLR makes. The read sees neither the program counter nor the
// cycles, so it may follow the dispatcher's advance.
int ExecClr(CCpu& cpu, std::uint16_t w, std::uint16_t w2) {
    const unsigned f = w & 0xFFu;
    if (f == cpu.Map().flashData) {
        cpu.ReadData(f);
    }
    return Family3Handlers()[OpIndex(Op::CLR)](cpu, w, w2);
}

} // namespace

void InstallFamily1Handlers(HandlerTable& t) {
    t[OpIndex(Op::MUL)] = &ExecMultiply<Op::MUL>;
    t[OpIndex(Op::MULL)] = &ExecMultiply<Op::MULL>;
    t[OpIndex(Op::HALT)] = &ExecHalt;
    t[OpIndex(Op::CLR)] = &ExecClr;
}

} // namespace tq580
