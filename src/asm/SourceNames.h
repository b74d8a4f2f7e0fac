// Which names of a symbol file the disassembler's source form can write as labels. A symbol
// file comes from outside: edited by hand, from another program, or hostile. A name that the
// assembler refuses as a label (a register or flag name), that it would read as something else,
// that takes the name the disassembler gives another address, or that no source line can hold
// would make a source that does not assemble back to the image; the source form leaves such a
// name out and says why.
#pragma once

#include "asm/Limits.h"
#include "asm/PredefinedNames.h"
#include "asm/SymbolFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tq580::assembly {

// The label the source form makes up for a program address that no symbol names: L_AAAAAA.
std::string GeneratedLabel(std::uint32_t address);

// The longest name the source form writes. A name appears whole in every operand that refers
// to it, and the labels made up under a global name are referred to as "name.L_AAAAAA"; the
// rest of the longest line that holds a name (the indent, the `.dw` of a split two-word
// instruction with the instruction in its comment, a register name, a bit number) stays far
// below the 256 bytes left for it.
inline constexpr std::size_t kMaxSourceNameBytes = kMaxLineBytes - 256;

// Why the source form cannot write `symbol` as a label that the assembler reads back as the
// same name at the same address, or empty when it can. `predefined` holds the names of the
// family and model the source selects. A name that starts with '.' (a local label before any
// global one) is not judged here: no label of the source can own it.
std::string SourceNameProblem(const SymbolEntry& symbol, const PredefinedNames& predefined);

} // namespace tq580::assembly
