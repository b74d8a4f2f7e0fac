#include "asm/Macro.h"

namespace tq580::assembly {
namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// An argument in parentheses unless it is a single token.
std::string Wrapped(const std::string& argument) {
    const LexResult lexed = Lex(argument);
    if (!lexed.error.empty() || lexed.tokens.size() <= 1) {
        return argument;
    }
    return "(" + argument + ")";
}

} // namespace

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
    if (arguments.size() == 1 && arguments[0].empty()) {
        arguments.clear();
    }
    return arguments;
}

std::string SubstituteParameters(std::string_view line, std::span<const std::string> parameters,
                                 std::span<const std::string> arguments) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ';') {
            out.append(line.substr(i));
            break;
        }
        if (c == '"' || c == '\'') {
            // Copy the literal as it is, escapes included.
            std::size_t end = i + 1;
            while (end < line.size() && line[end] != c) {
                end += line[end] == '\\' ? 2U : 1U;
            }
            end = end < line.size() ? end + 1 : line.size();
            out.append(line.substr(i, end - i));
            i = end;
            continue;
        }
        if (!IsNameChar(c)) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && IsNameChar(line[end])) {
            ++end;
        }
        const std::string_view word = line.substr(i, end - i);
        const bool hexNumber = i > 0 && line[i - 1] == '$'; // $ff is a number, not a name
        bool replaced = false;
        for (std::size_t p = 0; !hexNumber && p < parameters.size() && p < arguments.size(); ++p) {
            if (word == parameters[p]) {
                out += Wrapped(arguments[p]);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out.append(word);
        }
        i = end;
    }
    return out;
}

} // namespace tq580::assembly
