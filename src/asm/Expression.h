// Integer expressions over tokens, with the operators and precedence of C, tightest first:
//   unary + - ~ !,  * / %,  + -,  << >>,  < <= > >=,  == !=,  &,  ^,  |,  &&,  ||
// Comparisons and logical operators give 1 or 0. There are parentheses, lo(x) = x & 0xFF, hi(x) =
// (x >> 8) & 0xFF, numbers, character literals, symbols and the current address ($ or .). Values
// are 64-bit; overflow is an error. Parentheses and function calls nest up to
// kMaxExpressionDepth (Limits.h) deep; prefix operators chain without limit.
#pragma once

#include "asm/Lexer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tq580::assembly {

// What a name stands for. `undefined` tells a symbol that is not (yet) defined from other
// errors, so that a constant may wait for a label defined further down.
struct NameValue {
    std::optional<std::int64_t> value;
    std::string error;
    bool undefined = false;
};

using NameResolver = std::function<NameValue(const Token& name)>;

struct ExprResult {
    std::optional<std::int64_t> value;
    std::string error;
    bool undefined = false; // the error is an undefined symbol
};

ExprResult Evaluate(std::span<const Token> tokens, std::int64_t here, const NameResolver& resolve);

} // namespace tq580::assembly
