/*
 * Reads and writes the symbol file's text. FormatSymbolFile turns a name-to-address map into
 * entries, orders them by address and writes each as six hex digits, a space and the name.
 * ParseSymbolFile cuts the text at newlines, drops a trailing carriage return, skips blank and ';'
 * lines, and hands every other line to ParseEntry. The first bad line empties the entries and sets
 * an error carrying its line number. The entries that remain are sorted by address and then by
 * name.
 */
#include "asm/SymbolFile.h"

#include "asm/Lexer.h"
#include "asm/PrintableText.h"
#include "model/ChipModels.h"

#include <algorithm>
#include <cstdio>

namespace tq580 {
namespace {

constexpr std::size_t kAddressDigits = 6;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// Whether the assembler reads `name` as one name: "main", "main.loop", or ".loop" for a local
// label before any global one. The characters are looked at first: lexing a long line of
// operators would make a token of every byte.
bool IsName(std::string_view name) {
    if (!std::all_of(name.begin(), name.end(), IsNameChar)) {
        return false;
    }
    const assembly::LexResult lexed = assembly::Lex(name);
    return lexed.error.empty() && lexed.tokens.size() == 1 &&
           (lexed.tokens[0].kind == assembly::TokenKind::Identifier ||
            lexed.tokens[0].kind == assembly::TokenKind::LocalIdentifier) &&
           lexed.tokens[0].length == name.size();
}

// One entry line, or the problem with it.
std::string ParseEntry(std::string_view line, SymbolEntry& entry) {
    // The shortest line accepted has 8 bytes: six digits, a space and a one-byte name, as in
    // "00001A x". The digits are checked first, so stoul only ever sees six hex digits and cannot
    // throw or overflow.
    if (line.size() < kAddressDigits + 2 || line[kAddressDigits] != ' ' ||
        !std::all_of(line.begin(), line.begin() + kAddressDigits, IsHexDigit)) {
        return "expected 'AAAAAA NAME' (six hex digits, a space, a label)";
    }
    entry.address = static_cast<std::uint32_t>(
        std::stoul(std::string(line.substr(0, kAddressDigits)), nullptr, 16));
    // The value kProgramWords itself is allowed: a label placed after the last word names the end
    // of program memory.
    if (entry.address > kProgramWords) {
        return "address " + std::string(line.substr(0, kAddressDigits)) +
               " lies past program memory (a label can name 000000 to 200000)";
    }
    const std::string_view name = line.substr(kAddressDigits + 1);
    // The length is checked before IsName, so a huge name is never lexed.
    if (name.size() > kMaxSymbolNameBytes) {
        return "a name of " + std::to_string(name.size()) + " bytes, longer than any label (" +
               std::to_string(kMaxSymbolNameBytes) + ")";
    }
    if (!IsName(name)) {
        return "'" + assembly::PrintableText(name) + "' is not a label name";
    }
    entry.name = name;
    return {};
}

} // namespace

std::string FormatSymbolFile(const std::map<std::string, std::int64_t>& labels) {
    std::vector<SymbolEntry> entries;
    entries.reserve(labels.size());
    for (const auto& [name, address] : labels) {
        // The map's values are not range-checked here; the cast keeps their low 32 bits.
        entries.push_back({static_cast<std::uint32_t>(address), name});
    }
    // stable_sort keeps the map's name order among entries that share an address. The output is
    // therefore ordered by address and then by name, the same order ParseSymbolFile gives.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const SymbolEntry& a, const SymbolEntry& b) { return a.address < b.address; });
    std::string text = "; tq580 symbols: word address (hex) and label, one a line\n";
    for (const SymbolEntry& entry : entries) {
        char address[16];
        // For example, address 0x1A is written as "00001A ".
        std::snprintf(address, sizeof address, "%06X ", static_cast<unsigned>(entry.address));
        text += address + entry.name + "\n";
    }
    return text;
}

SymbolFileContents ParseSymbolFile(std::string_view text) {
    SymbolFileContents contents;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no newline is left, the rest of the text is the last line and the loop ends. A
        // final newline therefore adds no empty line, while line numbers still count blank lines.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // Lines ending in CR LF are read the same as lines ending in LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        SymbolEntry entry;
        if (std::string problem = ParseEntry(line, entry); !problem.empty()) {
            // A file with any bad line yields no entries at all, never a partial list.
            contents.entries.clear();
            contents.error = "line " + std::to_string(lineNumber) + ": " + problem;
            return contents;
        }
        contents.entries.push_back(std::move(entry));
    }
    // Readers take "the first address of a name" and "the global label of an address" from
    // this order.
    std::sort(contents.entries.begin(), contents.entries.end(),
              [](const SymbolEntry& a, const SymbolEntry& b) {
                  // Ties on address are broken by name, so the same lines give the same order
                  // whatever the file's order. Identical lines are kept as duplicates.
                  return a.address != b.address ? a.address < b.address : a.name < b.name;
              });
    return contents;
}

} // namespace tq580
