// The executors' tables. Each instruction group installs the handlers of its operations; a
// family's execution table joins every handler with its row of the instruction table (words,
// cycles, flow), so that the dispatcher applies the row and a handler does only the
// instruction's own work. The family-1 handlers are the family-3 handlers with the
// instructions that differ replaced.
#pragma once

#include "model/InstructionSet.h"

#include <array>
#include <cstdint>

namespace tq580 {

class CCpu;

// The instruction's work on its operands. The dispatcher has already moved the program counter
// on as the row's flow says and set the cycles. Returns 0 (a legal word): the dispatcher hands
// over to the handler with a tail call and passes its result on.
using InstructionHandler = int (*)(CCpu& cpu, std::uint16_t w, std::uint16_t w2);
using HandlerTable = std::array<InstructionHandler, static_cast<std::size_t>(Op::Count)>;

constexpr std::size_t OpIndex(Op op) {
    return static_cast<std::size_t>(op);
}

// What the dispatcher needs of one operation, in one 16-byte entry: the handler and its row's
// words, cycles and flow. An operation the family lacks has no handler: its words are illegal.
struct ExecEntry {
    InstructionHandler handler = nullptr;
    std::uint8_t words = 0;
    std::uint8_t cycles = 0;
    Flow flow = Flow::Sequential;
};
using ExecTable = std::array<ExecEntry, static_cast<std::size_t>(Op::Count)>;

// One installer per instruction group.
void InstallRegisterHandlers(HandlerTable& table);
void InstallLiteralHandlers(HandlerTable& table);
void InstallNibbleHandlers(HandlerTable& table);
void InstallTableReadHandlers(HandlerTable& table);
void InstallBitHandlers(HandlerTable& table);
void InstallLongMoveHandlers(HandlerTable& table);
void InstallFlowHandlers(HandlerTable& table);
void InstallBranchHandlers(HandlerTable& table);

// The second family's own instructions: MUL, MULL, its HALT and its CLR.
void InstallFamily1Handlers(HandlerTable& table);
// IJNZA and IJNZF, the counting branches of the second family.
void InstallFamily1BranchHandlers(HandlerTable& table);

// The handlers of each family, built once.
const HandlerTable& Family3Handlers();
const HandlerTable& Family1Handlers();

// Joins the handlers with the family's rows; operations without a row in the family, or
// without a handler, stay illegal.
ExecTable BuildExecTable(const HandlerTable& handlers, int family);

// The execution tables the dispatcher indexes with a decoded operation, built once.
const ExecTable& Family3ExecTable();
const ExecTable& Family1ExecTable();

} // namespace tq580
