// The second pass: evaluates the operands of the laid-out statements with every symbol known,
// encodes them into the program image and builds the listing.
#pragma once

#include "asm/Diagnostics.h"
#include "asm/Listing.h"
#include "asm/Statement.h"
#include "asm/SymbolTable.h"

#include <cstdint>
#include <vector>

namespace tq580::assembly {

struct EmittedProgram {
    std::vector<std::uint16_t> words;
    std::vector<ListingLine> listing;
};

// Reports every word that two statements write.
void CheckOverlaps(const std::vector<Statement>& statements, Diagnostics& diagnostics);

EmittedProgram Emit(const std::vector<Statement>& statements, SymbolTable& symbols,
                    Diagnostics& diagnostics);

} // namespace tq580::assembly
