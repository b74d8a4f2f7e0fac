// One line of source after includes, macros and conditionals: what the first pass hands the
// encoding pass. Every processed line becomes a statement, so the listing can show it.
#pragma once

#include "asm/Diagnostics.h"
#include "asm/Lexer.h"
#include "asm/SymbolTable.h"
#include "model/InstructionSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tq580::assembly {

enum class StatementKind : std::uint8_t {
    Text,        // emits nothing: comments, labels, most directives
    Instruction, // one row of the instruction table
    Words,       // .dw
    Bytes,       // .db
};

struct Statement {
    StatementKind kind = StatementKind::Text;
    Origin where;
    std::string text;          // the line as listed (after parameter substitution)
    bool fromMacro = false;    // the line comes from a macro expansion
    bool showsAddress = false; // the listing shows `address` (code, data, labels, .org)
    std::uint32_t address = 0;
    std::uint32_t size = 0; // words it emits
    const InstructionDef* instruction = nullptr;
    std::vector<std::vector<Token>> operands;
    NameScope scope;
};

} // namespace tq580::assembly
