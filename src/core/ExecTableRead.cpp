// Table reads: a byte of program memory at the table pointer, a byte address
// p = TPU:TPH:TPL whose word is p >> 1 (high byte for odd p). No flags change.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

template <Op op>
int ExecTableRead(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const RegisterMap& m = cpu.Map();
    const std::uint32_t p = (static_cast<std::uint32_t>(cpu.sfr.ReadReg(m.tpu)) << 16) |
                            (static_cast<std::uint32_t>(cpu.sfr.ReadReg(m.tph)) << 8) |
                            static_cast<std::uint32_t>(cpu.sfr.ReadReg(m.tpl));
    std::uint32_t q = p;
    if constexpr (op == Op::TBRDA) {
        q = p + static_cast<std::uint32_t>(cpu.sfr.GetAcc()); // the pointer itself stays
    }
    const std::uint16_t word = cpu.ReadProgramWord(q >> 1);
    cpu.WriteData(w & 0xFFu, (q & 1) ? (word >> 8) : (word & 0xFF));
    if constexpr (op == Op::TBRDI || op == Op::TBRDD) {
        const std::uint32_t next = (op == Op::TBRDI ? p + 1 : p - 1) & 0xFFFFFF;
        cpu.sfr.WriteReg(m.tpu, static_cast<int>(next >> 16));
        cpu.sfr.WriteReg(m.tph, static_cast<int>((next >> 8) & 0xFF));
        cpu.sfr.WriteReg(m.tpl, static_cast<int>(next & 0xFF));
    }
    return 0;
}

} // namespace

void InstallTableReadHandlers(HandlerTable& t) {
    t[OpIndex(Op::TBRD)] = &ExecTableRead<Op::TBRD>;
    t[OpIndex(Op::TBRDI)] = &ExecTableRead<Op::TBRDI>;
    t[OpIndex(Op::TBRDD)] = &ExecTableRead<Op::TBRDD>;
    t[OpIndex(Op::TBRDA)] = &ExecTableRead<Op::TBRDA>;
}

} // namespace tq580
