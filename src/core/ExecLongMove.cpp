// Long moves between any data address f and a low data address r (0..31), through the data
// path on both sides, so either side may be a port.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

template <Op op>
int ExecLongMove(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const unsigned f = w & 0xFFu;
    const unsigned r = (w >> 8) & 0x1Fu;
    if constexpr (op == Op::MOVFR) {
        cpu.WriteData(r, cpu.ReadData(f));
    } else {
        cpu.WriteData(f, cpu.ReadData(r));
    }
    return 0;
}

} // namespace

void InstallLongMoveHandlers(HandlerTable& t) {
    t[OpIndex(Op::MOVFR)] = &ExecLongMove<Op::MOVFR>;
    t[OpIndex(Op::MOVRF)] = &ExecLongMove<Op::MOVRF>;
}

} // namespace tq580
