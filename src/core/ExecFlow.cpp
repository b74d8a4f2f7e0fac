// Special words, returns, jumps, calls and the repeat instruction. Jumps, calls and returns do
// not advance the program counter, so they neither consume nor clear a running repetition; a
// call's row has the dispatcher push the address after it, and its handler is its jump's.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

int ExecNop(CCpu&, std::uint16_t, std::uint16_t) {
    return 0;
}

int ExecSetsb(CCpu& cpu, std::uint16_t, std::uint16_t) {
    cpu.sfr.SetStatusBit(7, 1);
    cpu.sfr.SetStatusBit(6, 1);
    return 0;
}

// HALT halts (run state 4) when SYSCON's halt mode bit is set; otherwise the chip pauses and
// then stops (run state 3) until a key wakes it.
int ExecHalt(CCpu& cpu, std::uint16_t, std::uint16_t) {
    if (cpu.sfr.GetHaltMode()) {
        cpu.runState = RunState::Halt;
        return 0;
    }
    if (cpu.haltPause != nullptr) {
        cpu.haltPause(CCpu::kHaltPauseMs);
    }
    cpu.runState = RunState::Stop;
    return 0;
}

int ExecRet(CCpu& cpu, std::uint16_t, std::uint16_t) {
    cpu.SetPC(cpu.Pop());
    return 0;
}

int ExecReti(CCpu& cpu, std::uint16_t, std::uint16_t) {
    cpu.SetPC(cpu.Pop());
    cpu.sfr.SetGIE(1);
    return 0;
}

constexpr std::uint32_t LongTarget(std::uint16_t w, std::uint16_t w2) {
    return (static_cast<std::uint32_t>(w & 0x0F) << 16) + w2;
}

// LJMP and LCALL.
int ExecLongJump(CCpu& cpu, std::uint16_t w, std::uint16_t w2) {
    cpu.SetPC(LongTarget(w, w2));
    return 0;
}

// SCALL reaches the first 4 K words.
int ExecShortJump(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    cpu.SetPC(w & 0x0FFFu);
    return 0;
}

// JMP and CALL reach the 8 K-word page of the instruction itself.
int ExecPageJump(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    cpu.SetPC((cpu.GetPC() & ~0x1FFFu) + (w & 0x1FFFu));
    return 0;
}

// The next instruction runs t times (256 for t = 0): AdvancePC returns to it while the count
// is not 0. The dispatcher has advanced already, so PC is the next instruction's address.
int ExecRep(CCpu& cpu, std::uint16_t w, std::uint16_t) {
    const int t = cpu.ReadData(w & 0xFFu);
    cpu.repeatCount = t == 0 ? 255 : t - 1;
    cpu.repeatStart = static_cast<int>(cpu.GetPC());
    return 0;
}

} // namespace

void InstallFlowHandlers(HandlerTable& t) {
    t[OpIndex(Op::NOP)] = &ExecNop;
    t[OpIndex(Op::SETSB)] = &ExecSetsb;
    t[OpIndex(Op::HALT)] = &ExecHalt;
    t[OpIndex(Op::RET)] = &ExecRet;
    t[OpIndex(Op::RETI)] = &ExecReti;
    t[OpIndex(Op::LJMP)] = &ExecLongJump;
    t[OpIndex(Op::LCALL)] = &ExecLongJump;
    t[OpIndex(Op::SCALL)] = &ExecShortJump;
    t[OpIndex(Op::JMP)] = &ExecPageJump;
    t[OpIndex(Op::CALL)] = &ExecPageJump;
    t[OpIndex(Op::REP)] = &ExecRep;
}

} // namespace tq580
