/*
 * Splits one source line into tokens. The tokens are identifiers, which may contain '.'; local
 * identifiers, which start with '.'; numbers in decimal, $hex, 0x hex or 0b binary; strings and
 * character literals with backslash escapes; one- and two-character operators; and '.' or '$'
 * alone as Here. Lex scans left to right and stops at ';' or at the first error, which the result
 * carries with the tokens read before it. The file also holds the number parser, a hex formatter
 * and an ASCII upper-casing helper.
 */
#include "asm/Lexer.h"

#include "asm/PrintableText.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace tq580::assembly {
namespace {

bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '.';
}

// Letters count as number characters, so "12ab" is read as one token and then rejected whole as a
// malformed number.
bool IsDigitChar(char c) {
    return IsIdentChar(c) && c != '.';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // 99 is not a digit in any base, so the base check in ParseDigits rejects the character.
    return 99;
}

std::optional<std::int64_t> ParseDigits(std::string_view digits, int base) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base) {
            return std::nullopt;
        }
        // Rejects any digit that would push the value past the int64 maximum. Example:
        // 922337203685477580 followed by 7 gives exactly the maximum; followed by 8 it is
        // rejected.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

// One character of a string or character literal, with the escapes \n \t \r \0 \\ \' \".
// Returns the number of characters read, or 0 for an unknown escape.
std::size_t ReadChar(std::string_view rest, char& out) {
    // Callers pass at least one character.
    if (rest[0] != '\\') {
        out = rest[0];
        return 1;
    }
    // A backslash at the end of the line counts as an unknown escape.
    if (rest.size() < 2) {
        return 0;
    }
    switch (rest[1]) {
    case 'n':
        out = '\n';
        return 2;
    case 't':
        out = '\t';
        return 2;
    case 'r':
        out = '\r';
        return 2;
    case '0':
        out = '\0';
        return 2;
    case '\\':
    case '\'':
    case '"':
        out = rest[1];
        return 2;
    default:
        return 0;
    }
}

class LineLexer {
public:
    explicit LineLexer(std::string_view line) : line_(line) {}

    LexResult Run() {
        while (pos_ < line_.size() && result_.error.empty()) {
            const char c = line_[pos_];
            if (c == ';') {
                break;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (IsIdentStart(c)) {
                Identifier(TokenKind::Identifier, pos_);
            } else if (c == '.') {
                // A dot followed by a letter or '_' starts a local identifier that keeps its dot,
                // such as ".loop". A dot alone is Here.
                if (pos_ + 1 < line_.size() && IsIdentStart(line_[pos_ + 1])) {
                    Identifier(TokenKind::LocalIdentifier, pos_);
                } else {
                    Add(TokenKind::Here, pos_, 1);
                }
            } else if (c >= '0' && c <= '9') {
                Number();
            } else if (c == '$') {
                // "$FF" is a number. A '$' followed by anything that is not a hex digit, as in
                // "$+2", is Here.
                if (pos_ + 1 < line_.size() && DigitValue(line_[pos_ + 1]) < 16) {
                    Number();
                } else {
                    Add(TokenKind::Here, pos_, 1);
                }
            } else if (c == '"') {
                String();
            } else if (c == '\'') {
                Character();
            } else {
                Punct();
            }
        }
        return std::move(result_);
    }

private:
    // Add moves pos_ past the token. The returned reference holds only until the next token is
    // added.
    Token& Add(TokenKind kind, std::size_t start, std::size_t length) {
        Token token;
        token.kind = kind;
        token.text = std::string(line_.substr(start, length));
        token.offset = start;
        token.length = length;
        pos_ = start + length;
        result_.tokens.push_back(std::move(token));
        return result_.tokens.back();
    }

    void Identifier(TokenKind kind, std::size_t start) {
        std::size_t end = start + 1;
        while (end < line_.size() && IsIdentChar(line_[end])) {
            ++end;
        }
        Add(kind, start, end - start);
    }

    void Number() {
        const std::size_t start = pos_;
        std::size_t end = start + 1;
        while (end < line_.size() && IsDigitChar(line_[end])) {
            ++end;
        }
        const std::string_view text = line_.substr(start, end - start);
        const std::optional<std::int64_t> value = ParseNumber(text);
        if (!value) {
            result_.error = "malformed number '" + std::string(text) + "'";
            return;
        }
        Add(TokenKind::Number, start, end - start).value = *value;
    }

    void String() {
        const std::size_t start = pos_;
        std::string bytes;
        std::size_t i = start + 1;
        while (i < line_.size() && line_[i] != '"') {
            char c = 0;
            const std::size_t used = ReadChar(line_.substr(i), c);
            if (used == 0) {
                result_.error = "unknown escape '" + std::string(line_.substr(i, 2)) + "'";
                return;
            }
            bytes.push_back(c);
            i += used;
        }
        if (i >= line_.size()) {
            result_.error = "unterminated string";
            return;
        }
        // The token's text becomes the decoded bytes, while offset and length still cover the
        // quoted source. Example: the five source characters of "a\n" give two bytes.
        Add(TokenKind::String, start, i + 1 - start).text = std::move(bytes);
    }

    void Character() {
        const std::size_t start = pos_;
        if (start + 1 >= line_.size()) {
            result_.error = "unterminated character literal";
            return;
        }
        char c = 0;
        const std::size_t used = ReadChar(line_.substr(start + 1), c);
        if (used == 0) {
            result_.error = "unknown escape '" + std::string(line_.substr(start + 1, 2)) + "'";
            return;
        }
        const std::size_t close = start + 1 + used;
        if (close >= line_.size() || line_[close] != '\'') {
            result_.error = "a character literal holds one character and ends with '";
            return;
        }
        // The byte is widened through unsigned char, so the value is always 0 to 255.
        Add(TokenKind::Number, start, close + 1 - start).value = static_cast<unsigned char>(c);
    }

    // Pairs are tried first so that "<<" is one token and not two '<'. At the end of the line,
    // '\0' stands for the missing second character.
    void Punct() {
        // Compared a character at a time: this runs for every operator of every line, macro
        // expansions included.
        static constexpr char kPairs[][2] = {{'<', '<'}, {'>', '>'}, {'<', '='}, {'>', '='},
                                             {'=', '='}, {'!', '='}, {'&', '&'}, {'|', '|'}};
        const char second = pos_ + 1 < line_.size() ? line_[pos_ + 1] : '\0';
        for (const auto& pair : kPairs) {
            if (pair[0] == line_[pos_] && pair[1] == second) {
                Add(TokenKind::Punct, pos_, 2);
                return;
            }
        }
        const std::string_view singles = "(),:=+-*/%&|^~<>!";
        if (singles.find(line_[pos_]) == std::string_view::npos) {
            // A whole UTF-8 character when the bytes form one; the message escapes the rest.
            const std::size_t length =
                std::max<std::size_t>(1, Utf8SequenceLength(line_.substr(pos_)));
            result_.error =
                "unexpected character '" + std::string(line_.substr(pos_, length)) + "'";
            return;
        }
        Add(TokenKind::Punct, pos_, 1);
    }

    std::string_view line_;
    std::size_t pos_ = 0;
    LexResult result_;
};

} // namespace

LexResult Lex(std::string_view line) {
    return LineLexer(line).Run();
}

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    if (text.starts_with('$')) {
        return ParseDigits(text.substr(1), 16);
    }
    // The prefix needs a digit after it. A bare "0x" falls through to decimal and fails there.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return ParseDigits(text.substr(2), 16);
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        return ParseDigits(text.substr(2), 2);
    }
    return ParseDigits(text, 10);
}

std::string HexLiteral(std::int64_t value, int digits) {
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char text[32];
    std::snprintf(text, sizeof text, "%s0x%0*llX", value < 0 ? "-" : "", digits,
                  static_cast<unsigned long long>(magnitude));
    return text;
}

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    // Only ASCII letters change; other bytes pass through.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace tq580::assembly
