/*
 * Evaluates a token span as one 64-bit integer with a fresh precedence-climbing parser per call.
 * Run starts Binary at the loosest level. Binary reads an operand through Unary and Primary, then
 * folds in each operator that binds at least as tightly, and Primary recurses through Inner for
 * parentheses and lo/hi arguments. Every error goes through Fail, which keeps only the first
 * message and returns 0, and the loops stop once Failed is true. The result holds a value only
 * when no error was recorded, and `undefined` marks an error that came from the name resolver.
 */
#include "asm/Expression.h"

#include "asm/Limits.h"

#include <limits>

namespace tq580::assembly {
namespace {

class Parser {
public:
    Parser(std::span<const Token> tokens, std::int64_t here, const NameResolver& resolve)
        : tokens_(tokens), here_(here), resolve_(resolve) {}

    // There must be at least one token, and the top-level expression must use up every token, so
    // "1 2" fails on the stray '2'.
    ExprResult Run() {
        if (tokens_.empty()) {
            return {std::nullopt, "missing value", false};
        }
        const std::int64_t value = Binary(1);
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

    // Only the first message is kept, so a later failure never overwrites the cause that stopped
    // parsing. Returning 0 lets callers write `return Fail(...)` where a value is expected.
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

    // How tightly a binary operator binds, from 1 for || to 10 for * / %, or 0 for a token
    // that is none. All binary operators are left-associative. One loop over this instead of
    // a function per level keeps each parenthesis to a few stack frames and each operator to
    // one look-up.
    static int Precedence(const Token& token) {
        // Only punctuation can be an operator, so a number or name after an operand ends the
        // operator loop in Binary.
        if (token.kind != TokenKind::Punct) {
            return 0;
        }
        const std::string& op = token.text;
        // Two characters tell || from |, && from &, == from =, and != from !; a lone = or ! gives
        // 0 and so ends the expression.
        const bool pair = op.size() == 2;
        switch (op[0]) {
        case '|':
            return pair ? 1 : 3;
        case '&':
            return pair ? 2 : 5;
        case '^':
            return 4;
        case '=':
        case '!':
            return pair ? 6 : 0; // not the = of a definition nor the unary !
        case '<':
        case '>':
            // '<<' and '>>' repeat their character and take 8, while '<', '<=', '>' and '>=' take
            // 7.
            return pair && op[1] == op[0] ? 8 : 7;
        case '+':
        case '-':
            return 9;
        case '*':
        case '/':
        case '%':
            return 10;
        default:
            return 0;
        }
    }

    // An expression of operators that bind at least as tightly as `loosest`.
    std::int64_t Binary(int loosest) {
        std::int64_t value = Unary();
        while (!Failed() && pos_ < tokens_.size()) {
            const Token& op = tokens_[pos_];
            const int precedence = Precedence(op);
            // An operator looser than `loosest` is left unread for the caller at the level that
            // owns it.
            if (precedence == 0 || precedence < loosest) {
                break;
            }
            ++pos_;
            // The right side only takes operators that bind tighter, which makes operators
            // left-associative. Example: '1 - 2 - 3' reads 1, then parses the right side at level
            // 10, which stops at the second '-'. It folds 1-2=-1, then loops to fold -1-3=-4.
            const std::int64_t rhs = Binary(precedence + 1);
            if (Failed()) {
                break;
            }
            value = Apply(op.text, value, rhs);
        }
        return value;
    }

    // op is always a token that Precedence accepted, so here '=' can only be '==' and '!' only
    // '!='. Both sides are already evaluated, so && and || do not short-circuit and an error on
    // either side still counts.
    std::int64_t Apply(const std::string& op, std::int64_t lhs, std::int64_t rhs) {
        const char second = op.size() == 2 ? op[1] : '\0';
        std::int64_t result = 0;
        switch (op[0]) {
        case '|':
            return second != '\0' ? ((lhs != 0 || rhs != 0) ? 1 : 0) : lhs | rhs;
        case '&':
            return second != '\0' ? ((lhs != 0 && rhs != 0) ? 1 : 0) : lhs & rhs;
        case '^':
            return lhs ^ rhs;
        case '=':
            return lhs == rhs ? 1 : 0;
        case '!':
            return lhs != rhs ? 1 : 0;
        case '<':
            if (second == '<') {
                return Shift(true, lhs, rhs);
            }
            return (second == '=' ? lhs <= rhs : lhs < rhs) ? 1 : 0;
        case '>':
            if (second == '>') {
                return Shift(false, lhs, rhs);
            }
            return (second == '=' ? lhs >= rhs : lhs > rhs) ? 1 : 0;
        case '+':
            return __builtin_add_overflow(lhs, rhs, &result) ? Fail("value overflows 64 bits")
                                                             : result;
        case '-':
            return __builtin_sub_overflow(lhs, rhs, &result) ? Fail("value overflows 64 bits")
                                                             : result;
        case '*':
            return __builtin_mul_overflow(lhs, rhs, &result) ? Fail("value overflows 64 bits")
                                                             : result;
        default: // '/' and '%'
            if (rhs == 0) {
                return Fail("division by zero");
            }
            // INT64_MIN / -1 and INT64_MIN % -1 cannot be represented in 64 bits, so both are
            // refused like any other overflow.
            if (lhs == std::numeric_limits<std::int64_t>::min() && rhs == -1) {
                return Fail("value overflows 64 bits");
            }
            return op[0] == '/' ? lhs / rhs : lhs % rhs;
        }
    }

    std::int64_t Shift(bool left, std::int64_t value, std::int64_t count) {
        // A count outside 0..63 is not a defined shift in C++, so it is an error rather than a
        // value.
        if (count < 0 || count > 63) {
            return Fail("shift count " + std::to_string(count) + " is not in 0..63");
        }
        if (!left) {
            return value >> count;
        }
        // The left shift runs on the unsigned value so that it cannot overflow a signed integer,
        // and shifting back must give the value again or bits were lost. Example: 1 << 62 shifts
        // back to 1 and is kept; 1 << 63 gives INT64_MIN, which shifts back to -1, so it fails.
        const std::int64_t shifted = static_cast<std::int64_t>(static_cast<std::uint64_t>(value)
                                                               << static_cast<unsigned>(count));
        if ((shifted >> count) != value) {
            return Fail("value overflows 64 bits");
        }
        return shifted;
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
        // Prefixes apply from the last one read to the first. Example: in '-~0', ~0 gives -1 and
        // the minus then gives 1. A unary '+' is accepted and has no effect.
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
    // level takes stack frames, so the depth is bounded.
    std::int64_t Inner() {
        // depth_ counts the open parentheses and lo/hi calls. Each one adds a
        // Binary→Unary→Primary→Inner cycle of stack frames, which kMaxExpressionDepth bounds.
        if (depth_ >= kMaxExpressionDepth) {
            return Fail("expression nested more than " + std::to_string(kMaxExpressionDepth) +
                        " deep");
        }
        ++depth_;
        const std::int64_t value = Binary(1);
        --depth_;
        return value;
    }

    std::int64_t Primary() {
        if (pos_ >= tokens_.size()) {
            return Fail("expression ends too early");
        }
        // Exactly one token is consumed before the switch, so every case sees pos_ already past
        // it.
        const Token& token = tokens_[pos_++];
        switch (token.kind) {
        case TokenKind::Number:
            return token.value;
        case TokenKind::Here:
            return here_;
        case TokenKind::String:
            return Fail("a string is not a value here");
        case TokenKind::Identifier:
            // An identifier directly followed by '(' is a function call. Any other identifier, and
            // every local identifier, goes to the resolver, whose `undefined` flag passes through
            // to the result.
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
        // This is reached only for a token kind that no case handles.
        return Fail("unexpected '" + token.text + "' in expression");
    }

    std::int64_t Function(const Token& name) {
        const std::string upper = ToUpper(name.text);
        // Only lo and hi are known, in any letter case. Example: hi(0x1234) = 0x12 and lo(0x1234)
        // = 0x34. For -1 both give 0xFF, because the right shift keeps the sign.
        if (upper != "LO" && upper != "HI") {
            return Fail("unknown function '" + name.text + "' (there are lo and hi)");
        }
        // Primary has already consumed the name and only looked at the '(' without consuming it,
        // so it is skipped here.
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
    // The value that a Here token ($ or .) gives.
    std::int64_t here_;
    // The resolver is held by reference; it lives only as long as the one Evaluate call that
    // builds this parser.
    const NameResolver& resolve_;
    ExprResult result_;
};

} // namespace

// Each call builds a new parser, so position, depth and error never carry over from one expression
// to the next.
ExprResult Evaluate(std::span<const Token> tokens, std::int64_t here, const NameResolver& resolve) {
    return Parser(tokens, here, resolve).Run();
}

} // namespace tq580::assembly
