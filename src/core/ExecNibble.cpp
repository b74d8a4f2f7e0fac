// Nibble and exchange instructions between the accumulator and a data address (modify read,
// no flags). RLD rotates the digits (ACC low, f high, f low) left by one.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

template <Op op>
int ExecNibble(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const unsigned f = w & 0xFFu;
    const int a = cpu.sfr.GetAcc();
    const int t = cpu.ModifyRead(f);
    if constexpr (op == Op::RLD) {
        cpu.WriteData(f, ((t & 0x0F) << 4) | (a & 0x0F));
        cpu.sfr.SetAcc((a & 0xF0) | (t >> 4));
    } else if constexpr (op == Op::XLN) {
        cpu.WriteData(f, (t & 0xF0) | (a & 0x0F));
        cpu.sfr.SetAcc((a & 0xF0) | (t & 0x0F));
    } else if constexpr (op == Op::XHN) {
        cpu.WriteData(f, ((a & 0x0F) << 4) | (t & 0x0F));
        cpu.sfr.SetAcc((a & 0xF0) | (t >> 4));
    } else {
        cpu.WriteData(f, a);
        cpu.sfr.SetAcc(t);
    }
    return 0;
}

} // namespace

void InstallNibbleHandlers(HandlerTable& t) {
    t[OpIndex(Op::RLD)] = &ExecNibble<Op::RLD>;
    t[OpIndex(Op::XLN)] = &ExecNibble<Op::XLN>;
    t[OpIndex(Op::XHN)] = &ExecNibble<Op::XHN>;
    t[OpIndex(Op::XCH)] = &ExecNibble<Op::XCH>;
}

} // namespace tq580
