// The assembler of the project's assembly language. See src/asm/README.md for the language.
#pragma once

#include "asm/Diagnostics.h"
#include "asm/Listing.h"
#include "asm/SourceFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

struct AssembleOptions {
    std::string fileName = "<source>"; // the source's name in errors; relative includes start here
    std::string model = "RK7030";      // register names; .model changes it
    int family = 3;                    // instruction table; .family changes it
    SourceReader readFile;             // reads included files; empty: the file system
};

struct AssembleResult {
    // Program words from address 0 to the highest word written; gaps hold 0.
    std::vector<std::uint16_t> words;
    std::vector<ListingLine> listing;
    std::vector<AsmError> errors; // in source order
    // Labels and constants: globals by name, locals as "label.local". Macro-local labels are
    // left out.
    std::map<std::string, std::int64_t> symbols;
    // The labels among them: program word addresses, for a symbol file.
    std::map<std::string, std::int64_t> labels;

    bool Ok() const { return errors.empty(); }
};

AssembleResult Assemble(std::string_view source, const AssembleOptions& options = {});

// Reads `path` with options.readFile (or the file system) and assembles it under that name.
AssembleResult AssembleFile(const std::string& path, AssembleOptions options = {});

} // namespace tq580
