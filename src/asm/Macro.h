// Macro definitions and the text substitution of their parameters.
//
// An argument replaces each whole identifier equal to a parameter name outside strings,
// character literals and comments. An argument of more than one token is put in parentheses,
// so `twice 1+2` with `LDL n*2` gives `LDL (1+2)*2`.
#pragma once

#include "asm/Diagnostics.h"
#include "asm/Lexer.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::assembly {

struct MacroDef {
    std::string name; // as written in .macro
    std::vector<std::string> parameters;
    std::vector<std::string> body; // the lines between .macro and .endm
    Origin where;                  // the .macro line
};

// The source text of each comma-separated argument, split at top-level commas.
std::vector<std::string> SplitArguments(std::string_view line, std::span<const Token> tokens);

// An argument as it replaces a parameter: in parentheses unless it is a single token.
std::string ArgumentText(const std::string& argument);

// One body line with each parameter replaced by its replacement (ArgumentText of the
// argument), or nothing when the line would grow longer than `maxBytes`: it is never built
// beyond that.
std::optional<std::string> SubstituteParameters(std::string_view line,
                                                std::span<const std::string> parameters,
                                                std::span<const std::string> replacements,
                                                std::size_t maxBytes);

} // namespace tq580::assembly
