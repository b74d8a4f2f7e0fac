// The family-3 executor's handler table. Each instruction group installs the handlers of its
// operations; ExecuteFamily3 fetches a word, decodes it with the instruction table and calls
// one handler.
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

// The complete family-3 table, built once.
const HandlerTable& Family3Handlers();

} // namespace tq580
