#include "asm/SourceNames.h"

#include "asm/Lexer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace tq580::assembly {
namespace {

constexpr std::string_view kGeneratedPrefix = "L_";
constexpr std::size_t kGeneratedDigits = 6;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// Whether the lexer reads all of `text` as one token of `kind`. The characters are looked at
// first, so that a long run of operators is never made into a token for every byte.
bool IsOneToken(std::string_view text, TokenKind kind) {
    if (!std::all_of(text.begin(), text.end(), IsNameChar)) {
        return false;
    }
    const LexResult lexed = Lex(text);
    return lexed.error.empty() && lexed.tokens.size() == 1 && lexed.tokens[0].kind == kind &&
           lexed.tokens[0].length == text.size();
}

// Whether `name` has the form of a made-up label: L_ and six upper-case hex digits.
bool IsGeneratedForm(std::string_view name) {
    if (name.size() != kGeneratedPrefix.size() + kGeneratedDigits ||
        !name.starts_with(kGeneratedPrefix)) {
        return false;
    }
    return std::all_of(name.begin() + kGeneratedPrefix.size(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

} // namespace

std::string GeneratedLabel(std::uint32_t address) {
    char name[16];
    std::snprintf(name, sizeof name, "L_%06X", static_cast<unsigned>(address));
    return name;
}

std::string SourceNameProblem(const SymbolEntry& symbol, const PredefinedNames& predefined) {
    const std::string_view name = symbol.name;
    if (name.size() > kMaxSourceNameBytes) {
        return "a name of " + std::to_string(name.size()) + " bytes: a source line holds " +
               std::to_string(kMaxSourceNameBytes) + " at most";
    }
    // "g.l" is written as the local label ".l" under "g" and referred to as "g.l": all three
    // must read back as one name each.
    const std::size_t dot = name.find('.');
    const std::string_view global = name.substr(0, dot);
    const std::string_view local = dot == std::string_view::npos ? "" : name.substr(dot);
    if (!IsOneToken(name, TokenKind::Identifier) ||
        (!local.empty() && !IsOneToken(local, TokenKind::LocalIdentifier))) {
        return "the assembler would not read it back as one label";
    }
    if (std::string conflict = predefined.Conflict(global); !conflict.empty()) {
        return conflict;
    }
    // A made-up name belongs to its own address: there the symbol is the same label.
    const std::string_view defined = local.empty() ? global : local.substr(1);
    if (IsGeneratedForm(defined) && defined != GeneratedLabel(symbol.address)) {
        return "'" + std::string(defined) + "' is the label the disassembler gives address 0x" +
               std::string(defined.substr(kGeneratedPrefix.size()));
    }
    return {};
}

} // namespace tq580::assembly
