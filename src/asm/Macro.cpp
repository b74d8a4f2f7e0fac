/*
 * Expands macro calls as text. SplitArguments cuts the call's operands into argument texts,
 * ArgumentText puts each in parentheses when needed, and SubstituteParameters rewrites one body
 * line at a time with those replacements. Pieces are appended only while they fit the byte limit,
 * so an expansion stops early rather than growing past it.
 */
#include "asm/Macro.h"

namespace tq580::assembly {
namespace {

// '.' counts as a name character, so "n.x" is one piece and is not replaced by parameter n.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

} // namespace

// An argument that fails to lex or has at most one token is returned unchanged: "5" stays "5" and
// an empty argument stays empty, while "1+2" becomes "(1+2)" and "-5" becomes "(-5)".
std::string ArgumentText(const std::string& argument) {
    const LexResult lexed = Lex(argument);
    if (!lexed.error.empty() || lexed.tokens.size() <= 1) {
        return argument;
    }
    return "(" + argument + ")";
}

// The extra pass at i == tokens.size() closes the last argument. Parenthesis depth keeps "f(a,b),
// c" as two arguments. Each argument is cut from the line between its first and last token, so
// inner spacing is kept and a trailing comment is dropped. "a,,b" gives "a", "", "b".
std::vector<std::string> SplitArguments(std::string_view line, std::span<const Token> tokens) {
    std::vector<std::string> arguments;
    int depth = 0;
    std::size_t first = 0; // index of the first token of the current argument
    for (std::size_t i = 0; i <= tokens.size(); ++i) {
        const bool end = i == tokens.size();
        if (!end) {
            if (tokens[i].Is("(")) {
                ++depth;
            } else if (tokens[i].Is(")")) {
                --depth;
            }
            if (!(depth == 0 && tokens[i].Is(","))) {
                continue;
            }
        }
        if (i == first) {
            arguments.emplace_back();
        } else {
            const std::size_t begin = tokens[first].offset;
            const std::size_t stop = tokens[i - 1].offset + tokens[i - 1].length;
            arguments.emplace_back(line.substr(begin, stop - begin));
        }
        first = i + 1;
    }
    // A call with no tokens yields one empty argument, and this turns it into none.
    if (arguments.size() == 1 && arguments[0].empty()) {
        arguments.clear();
    }
    return arguments;
}

std::optional<std::string> SubstituteParameters(std::string_view line,
                                                std::span<const std::string> parameters,
                                                std::span<const std::string> replacements,
                                                std::size_t maxBytes) {
    std::string out;
    const auto append = [&](std::string_view text) {
        // The comparison stays free of underflow because out never grows beyond maxBytes.
        if (text.size() > maxBytes - out.size()) {
            return false;
        }
        out.append(text);
        return true;
    };
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A comment is copied as written, with no substitution inside it.
        if (c == ';') {
            return append(line.substr(i)) ? std::optional(std::move(out)) : std::nullopt;
        }
        std::size_t end = i + 1;
        std::string_view piece = line.substr(i, 1);
        if (c == '"' || c == '\'') {
            // Copy the literal as it is, escapes included.
            while (end < line.size() && line[end] != c) {
                // A backslash skips the character after it, so an escaped quote does not end the
                // literal. An unterminated literal, or a backslash at the very end, runs to the
                // end of the line.
                end += line[end] == '\\' ? 2U : 1U;
            }
            end = end < line.size() ? end + 1 : line.size();
            piece = line.substr(i, end - i);
        } else if (IsNameChar(c)) {
            while (end < line.size() && IsNameChar(line[end])) {
                ++end;
            }
            piece = line.substr(i, end - i);
            // "$ff" is kept even when ff is a parameter; "0xff" needs no check because it reads as
            // a single piece.
            const bool hexNumber = i > 0 && line[i - 1] == '$'; // $ff is a number, not a name
            for (std::size_t p = 0; !hexNumber && p < parameters.size() && p < replacements.size();
                 ++p) {
                if (piece == parameters[p]) {
                    piece = replacements[p];
                    break;
                }
            }
        }
        if (!append(piece)) {
            return std::nullopt;
        }
        i = end;
    }
    return out;
}

} // namespace tq580::assembly
