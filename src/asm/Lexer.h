// Splits one source line into tokens. A ';' outside a string or character literal starts a
// comment that runs to the end of the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::assembly {

enum class TokenKind : std::uint8_t {
    Identifier,      // name, or a qualified local label name such as main.loop
    LocalIdentifier, // .name: a directive or a local label
    Number,          // number or character literal; the value is in `value`
    String,          // "text"; the decoded bytes are in `text`
    Here,            // $ or . on its own: the current address
    Punct,           // ( ) , : = and the operators of expressions
};

struct Token {
    TokenKind kind = TokenKind::Punct;
    std::string text; // as written, except for strings (their decoded bytes)
    std::int64_t value = 0;
    std::size_t offset = 0; // where the token starts in the line
    std::size_t length = 0; // how many characters of the line it covers

    bool Is(std::string_view punct) const { return kind == TokenKind::Punct && text == punct; }
};

struct LexResult {
    std::vector<Token> tokens;
    std::string error; // empty when the whole line was read
};

LexResult Lex(std::string_view line);

// A number as the assembler writes it (decimal, 0x or $ hex, 0b binary), nothing else.
std::optional<std::int64_t> ParseNumber(std::string_view text);

// "0x1F" with at least `digits` hex digits; "-0x5" for negative values.
std::string HexLiteral(std::int64_t value, int digits = 1);

// Upper-case copy; mnemonics, directives and register names compare this way.
std::string ToUpper(std::string_view text);

} // namespace tq580::assembly
