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

// A symbol the source form leaves out, and why; its address is labelled as if it had no name.
struct RefusedSymbol {
    SymbolEntry symbol;
    std::string reason;
};

// The source text. Symbols whose names the assembler would not take back as the same labels
// (SourceNames.h), and the longest names when the names would make the text more than the
// assembler reads of one file, are left out and listed in `refused` when it is given.
std::string DisassembleSource(std::span<const std::uint16_t> words,
                              const SourceFormOptions& options,
                              std::vector<RefusedSymbol>* refused = nullptr);

} // namespace tq580
