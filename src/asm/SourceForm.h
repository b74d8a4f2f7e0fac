// The disassembler's source form: assembly text that the assembler takes back to the same
// words at the same addresses. Beside the listing form (Disassembler.h) it adds what the
// assembler needs: the family and model, `.org` where the address jumps, labels for the
// program addresses that targets name and for the names of a symbol file, and `.dw` for the
// first word of a two-word instruction whose second word is entered by a branch or named by a
// label, so that a line starts there.
#pragma once

#include "asm/SymbolFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq580 {

struct SourceFormOptions {
    int family = 3;
    std::string model = "RK7030";
    std::uint32_t origin = 0;         // program address of the first word
    std::vector<SymbolEntry> symbols; // names for addresses; others get L_AAAAAA
};

std::string DisassembleSource(std::span<const std::uint16_t> words,
                              const SourceFormOptions& options);

} // namespace tq580
