// The executors' handler tables. Each instruction group installs the handlers of its
// operations; ExecuteFamily3 and ExecuteFamily1 fetch a word, decode it with the instruction
// table of their family and call one handler. The family-1 table is the family-3 table with the
// instructions that differ replaced.
#pragma once

#include "core/InstructionSet.h"

#include <array>
#include <cstdint>

namespace tq580 {

class CCpu;

// Returns 0, or 1 for an illegal instruction word.
using InstructionHandler = int (*)(CCpu& cpu, std::uint16_t w, std::uint16_t w2);
using HandlerTable = std::array<InstructionHandler, static_cast<std::size_t>(Op::Count)>;

constexpr std::size_t OpIndex(Op op) {
    return static_cast<std::size_t>(op);
}

// One installer per instruction group.
void InstallRegisterHandlers(HandlerTable& table);
void InstallLiteralHandlers(HandlerTable& table);
void InstallNibbleHandlers(HandlerTable& table);
void InstallTableReadHandlers(HandlerTable& table);
void InstallBitHandlers(HandlerTable& table);
void InstallLongMoveHandlers(HandlerTable& table);
void InstallFlowHandlers(HandlerTable& table);
void InstallBranchHandlers(HandlerTable& table);

// Illegal words change nothing, not even the cycle count of the last instruction.
int ExecIllegal(CCpu& cpu, std::uint16_t w, std::uint16_t w2);

// The second family's own instructions: MUL, MULL, its HALT and its CLR.
void InstallFamily1Handlers(HandlerTable& table);
// IJNZA and IJNZF, the counting branches of the second family.
void InstallFamily1BranchHandlers(HandlerTable& table);

// The complete tables, built once.
const HandlerTable& Family3Handlers();
const HandlerTable& Family1Handlers();

} // namespace tq580
