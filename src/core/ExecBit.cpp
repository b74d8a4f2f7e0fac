// Bit instructions that do not branch: clear, set or toggle bit b of a data address.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

template <Op op>
int ExecBit(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const unsigned f = w & 0xFFu;
    const int mask = 1 << ((w >> 8) & 7);
    const int t = cpu.ModifyRead(f);
    if constexpr (op == Op::BCLR) {
        cpu.WriteData(f, t & ~mask);
    } else if constexpr (op == Op::BSET) {
        cpu.WriteData(f, t | mask);
    } else {
        cpu.WriteData(f, t ^ mask);
    }
    return 0;
}

} // namespace

void InstallBitHandlers(HandlerTable& t) {
    t[OpIndex(Op::BCLR)] = &ExecBit<Op::BCLR>;
    t[OpIndex(Op::BSET)] = &ExecBit<Op::BSET>;
    t[OpIndex(Op::BTGL)] = &ExecBit<Op::BTGL>;
}

} // namespace tq580
