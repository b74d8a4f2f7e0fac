#include "asm/Expression.h"

#include "asm/Limits.h"

#include <limits>

namespace tq580::assembly {
namespace {

class Parser {
public:
    Parser(std::span<const Token> tokens, std::int64_t here, const NameResolver& resolve)
        : tokens_(tokens), here_(here), resolve_(resolve) {}

    ExprResult Run() {
        if (tokens_.empty()) {
            return {std::nullopt, "missing value", false};
        }
        const std::int64_t value = LogicalOr();
        if (result_.error.empty() && pos_ < tokens_.size()) {
            Fail("unexpected '" + tokens_[pos_].text + "' in expression");
        }
        if (result_.error.empty()) {
            result_.value = value;
        }
        return std::move(result_);
    }

private:
    bool Failed() const { return !result_.error.empty(); }

    std::int64_t Fail(std::string message, bool undefined = false) {
        if (!Failed()) {
            result_.error = std::move(message);
            result_.undefined = undefined;
        }
        return 0;
    }

    bool Accept(std::string_view punct) {
        if (pos_ < tokens_.size() && tokens_[pos_].Is(punct)) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::int64_t LogicalOr() {
        std::int64_t value = LogicalAnd();
        while (!Failed() && Accept("||")) {
            const std::int64_t rhs = LogicalAnd();
            value = (value != 0 || rhs != 0) ? 1 : 0;
        }
        return value;
    }

    std::int64_t LogicalAnd() {
        std::int64_t value = Or();
        while (!Failed() && Accept("&&")) {
            const std::int64_t rhs = Or();
            value = (value != 0 && rhs != 0) ? 1 : 0;
        }
        return value;
    }

    std::int64_t Or() {
        std::int64_t value = Xor();
        while (!Failed() && Accept("|")) {
            value |= Xor();
        }
        return value;
    }

    std::int64_t Xor() {
        std::int64_t value = And();
        while (!Failed() && Accept("^")) {
            value ^= And();
        }
        return value;
    }

    std::int64_t And() {
        std::int64_t value = Equality();
        while (!Failed() && Accept("&")) {
            value &= Equality();
        }
        return value;
    }

    std::int64_t Equality() {
        std::int64_t value = Relational();
        while (!Failed()) {
            if (Accept("==")) {
                value = value == Relational() ? 1 : 0;
            } else if (Accept("!=")) {
                value = value != Relational() ? 1 : 0;
            } else {
                break;
            }
        }
        return value;
    }

    std::int64_t Relational() {
        std::int64_t value = Shift();
        while (!Failed()) {
            if (Accept("<")) {
                value = value < Shift() ? 1 : 0;
            } else if (Accept("<=")) {
                value = value <= Shift() ? 1 : 0;
            } else if (Accept(">")) {
                value = value > Shift() ? 1 : 0;
            } else if (Accept(">=")) {
                value = value >= Shift() ? 1 : 0;
            } else {
                break;
            }
        }
        return value;
    }

    std::int64_t Shift() {
        std::int64_t value = Additive();
        while (!Failed()) {
            const bool left = Accept("<<");
            if (!left && !Accept(">>")) {
                break;
            }
            const std::int64_t count = Additive();
            if (count < 0 || count > 63) {
                return Fail("shift count " + std::to_string(count) + " is not in 0..63");
            }
            if (left) {
                const std::int64_t shifted = static_cast<std::int64_t>(
                    static_cast<std::uint64_t>(value) << static_cast<unsigned>(count));
                if ((shifted >> count) != value) {
                    return Fail("value overflows 64 bits");
                }
                value = shifted;
            } else {
                value >>= count;
            }
        }
        return value;
    }

    std::int64_t Additive() {
        std::int64_t value = Multiplicative();
        while (!Failed()) {
            const bool plus = Accept("+");
            if (!plus && !Accept("-")) {
                break;
            }
            const std::int64_t rhs = Multiplicative();
            const bool overflow = plus ? __builtin_add_overflow(value, rhs, &value)
                                       : __builtin_sub_overflow(value, rhs, &value);
            if (overflow) {
                return Fail("value overflows 64 bits");
            }
        }
        return value;
    }

    std::int64_t Multiplicative() {
        std::int64_t value = Unary();
        while (!Failed()) {
            char op = 0;
            if (Accept("*")) {
                op = '*';
            } else if (Accept("/")) {
                op = '/';
            } else if (Accept("%")) {
                op = '%';
            } else {
                break;
            }
            const std::int64_t rhs = Unary();
            if (Failed()) {
                break;
            }
            if (op == '*') {
                if (__builtin_mul_overflow(value, rhs, &value)) {
                    return Fail("value overflows 64 bits");
                }
                continue;
            }
            if (rhs == 0) {
                return Fail("division by zero");
            }
            if (value == std::numeric_limits<std::int64_t>::min() && rhs == -1) {
                return Fail("value overflows 64 bits");
            }
            value = op == '/' ? value / rhs : value % rhs;
        }
        return value;
    }

    // Prefix operators are read in a loop and applied innermost first: a hundred thousand
    // minus signs are a valid expression and must not take a stack frame each.
    std::int64_t Unary() {
        std::string prefixes;
        for (;;) {
            if (Accept("-")) {
                prefixes.push_back('-');
            } else if (Accept("~")) {
                prefixes.push_back('~');
            } else if (Accept("!")) {
                prefixes.push_back('!');
            } else if (!Accept("+")) {
                break;
            }
        }
        std::int64_t value = Primary();
        for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend() && !Failed(); ++prefix) {
            if (*prefix == '~') {
                value = ~value;
            } else if (*prefix == '!') {
                value = value == 0 ? 1 : 0;
            } else if (__builtin_sub_overflow(std::int64_t{0}, value, &value)) {
                return Fail("value overflows 64 bits");
            }
        }
        return value;
    }

    // The expression inside parentheses or a function's argument: one level deeper, and each
    // level is a dozen stack frames, so the depth is bounded.
    std::int64_t Inner() {
        if (depth_ >= kMaxExpressionDepth) {
            return Fail("expression nested more than " + std::to_string(kMaxExpressionDepth) +
                        " deep");
        }
        ++depth_;
        const std::int64_t value = LogicalOr();
        --depth_;
        return value;
    }

    std::int64_t Primary() {
        if (pos_ >= tokens_.size()) {
            return Fail("expression ends too early");
        }
        const Token& token = tokens_[pos_++];
        switch (token.kind) {
        case TokenKind::Number:
            return token.value;
        case TokenKind::Here:
            return here_;
        case TokenKind::String:
            return Fail("a string is not a value here");
        case TokenKind::Identifier:
            if (pos_ < tokens_.size() && tokens_[pos_].Is("(")) {
                return Function(token);
            }
            [[fallthrough]];
        case TokenKind::LocalIdentifier: {
            NameValue name = resolve_(token);
            if (!name.value) {
                return Fail(std::move(name.error), name.undefined);
            }
            return *name.value;
        }
        case TokenKind::Punct:
            if (token.Is("(")) {
                const std::int64_t value = Inner();
                if (!Failed() && !Accept(")")) {
                    return Fail("missing ')'");
                }
                return value;
            }
            return Fail("unexpected '" + token.text + "' in expression");
        }
        return Fail("unexpected '" + token.text + "' in expression");
    }

    std::int64_t Function(const Token& name) {
        const std::string upper = ToUpper(name.text);
        if (upper != "LO" && upper != "HI") {
            return Fail("unknown function '" + name.text + "' (there are lo and hi)");
        }
        ++pos_; // '('
        const std::int64_t argument = Inner();
        if (!Failed() && !Accept(")")) {
            return Fail("missing ')'");
        }
        return upper == "LO" ? (argument & 0xFF) : ((argument >> 8) & 0xFF);
    }

    std::span<const Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0; // parentheses and function calls open around the current token
    std::int64_t here_;
    const NameResolver& resolve_;
    ExprResult result_;
};

} // namespace

ExprResult Evaluate(std::span<const Token> tokens, std::int64_t here, const NameResolver& resolve) {
    return Parser(tokens, here, resolve).Run();
}

} // namespace tq580::assembly
