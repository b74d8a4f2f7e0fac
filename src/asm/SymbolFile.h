// The symbol file: the labels of an assembled program with their word addresses, for a
// debugger or the disassembler. One label a line, "AAAAAA NAME" (six hex digits, one space),
// sorted by address and then by name; a local label as "global.local". Lines starting with ';'
// are comments and the first line is one that says what the file is. Constants are left out:
// their values are numbers, not program addresses.
#pragma once

#include "asm/Limits.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

struct SymbolEntry {
    std::uint32_t address = 0;
    std::string name;

    bool operator==(const SymbolEntry&) const = default;
};

// The longest name a symbol file may hold: a global label and one of its local labels, each as
// long as a source line can make it, written "global.local".
inline constexpr std::size_t kMaxSymbolNameBytes = 2 * assembly::kMaxLineBytes;

// The file's text for the labels of an assembly (name to address).
std::string FormatSymbolFile(const std::map<std::string, std::int64_t>& labels);

struct SymbolFileContents {
    std::vector<SymbolEntry> entries; // sorted by address, then by name, as the file should be
    std::string error;                // "line 3: ..." for the first bad line; empty if none
};

// Reads a symbol file. Blank lines and comments are skipped; a name must be one the assembler
// can refer to, at most kMaxSymbolNameBytes long, and an address at most the end of program
// memory (a label after the last word). A file edited by hand may be out of order: the entries
// come back sorted whatever the file's order. A bad line's error quotes it escaped
// (PrintableText), so that a message never carries the file's control characters.
SymbolFileContents ParseSymbolFile(std::string_view text);

} // namespace tq580
