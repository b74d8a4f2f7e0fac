// Random calculator expressions: a tree of numbers and operations, typed as the calculator's keys
// with the parentheses its binding needs (and now and then one more), and written as a prefix
// tree for the exact oracle (calculator_oracle.py).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tq580::test {

struct RandomExpression {
    std::string keys; // key captions separated by spaces, without "="
    std::string tree; // "(+ 1.5 (sqrt 2))"
    std::size_t keyCount = 0;
};

class RandomExpressionMaker {
public:
    explicit RandomExpressionMaker(std::uint32_t seed) : random_(seed) {}

    // An expression of at most `maxKeys` keys.
    RandomExpression Make(std::size_t maxKeys) {
        for (;;) {
            const Node node = MakeOperation(kMaxDepth);
            RandomExpression expression;
            expression.keys = Keys(node);
            expression.tree = Tree(node);
            expression.keyCount = CountKeys(expression.keys);
            if (expression.keyCount <= maxKeys) {
                return expression;
            }
        }
    }

private:
    static constexpr int kMaxDepth = 4;

    struct Node {
        std::string op; // "" for a number
        std::string number;
        std::vector<Node> args;
    };

    // Binding strength as the firmware's evaluator has it: postfix x^2 and % tightest, then the
    // prefix minus and square root, then x and /, then + and -.
    static int Binding(const Node& node) {
        if (node.op.empty()) {
            return 6;
        }
        if (node.op == "sq" || node.op == "pct") {
            return 5;
        }
        if (node.op == "neg" || node.op == "sqrt") {
            return 4;
        }
        return node.op == "*" || node.op == "/" ? 3 : 2;
    }

    // Uniform below n; mt19937 itself is the same everywhere, the library's distributions are not.
    unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }

    std::string Digits(unsigned count, bool leadingNonZero) {
        std::string digits;
        for (unsigned i = 0; i < count; ++i) {
            digits +=
                static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + Below(9) : Below(10)));
        }
        return digits;
    }

    // Small and large integers, decimals, small fractions and single digits (0 among them).
    std::string MakeNumber() {
        switch (Below(6)) {
        case 0:
            return Digits(1 + Below(3), true);
        case 1:
            return Digits(4 + Below(11), true); // up to the 14 digits a number takes
        case 2: {
            const unsigned whole = Below(8);
            return (whole == 0 ? "0" : Digits(whole, true)) + "." + Digits(1 + Below(7), false);
        }
        case 3:
            return "0." + std::string(1 + Below(8), '0') + Digits(1 + Below(5), true);
        case 4:
            return Digits(1, false);
        default:
            return "1" + std::string(Below(10), '0');
        }
    }

    Node MakeNode(int depth) {
        return depth == 0 || Below(3) == 0 ? Node{"", MakeNumber(), {}} : MakeOperation(depth);
    }

    Node MakeOperation(int depth) {
        static const char* const kOps[] = {"+", "-", "*", "/", "+",    "-",   "*",  "/",
                                           "+", "-", "*", "/", "sqrt", "neg", "sq", "pct"};
        Node node{kOps[Below(16)], "", {}};
        const bool binary = Binding(node) <= 3;
        node.args.push_back(MakeNode(depth - 1));
        if (binary) {
            node.args.push_back(MakeNode(depth - 1));
        }
        return node;
    }

    // The keys of `node`, in parentheses when it binds less tightly than `binding` (and, one
    // time in twelve, when it need not).
    std::string Operand(const Node& node, int binding) {
        const std::string keys = Keys(node);
        return Binding(node) < binding || Below(12) == 0 ? "( " + keys + " )" : keys;
    }

    std::string Keys(const Node& node) {
        if (node.op.empty()) {
            std::string keys;
            for (char c : node.number) {
                keys += std::string(keys.empty() ? "" : " ") + c;
            }
            return keys;
        }
        const int binding = Binding(node);
        if (node.op == "sq" || node.op == "pct") {
            return Operand(node.args[0], binding) + (node.op == "sq" ? " X^2" : " %");
        }
        if (node.op == "sqrt") {
            return "sqrt " + Operand(node.args[0], binding);
        }
        if (node.op == "neg") { // the sign key, or the minus key where an operand is due
            return (Below(2) == 0 ? "(-) " : "- ") + Operand(node.args[0], binding);
        }
        const std::string key = node.op == "*" ? "x" : node.op;
        // Left to right: an operand of the same binding needs parentheses on the right only.
        return Operand(node.args[0], binding) + " " + key + " " +
               Operand(node.args[1], binding + 1);
    }

    static std::string Tree(const Node& node) {
        if (node.op.empty()) {
            return node.number;
        }
        std::string tree = "(" + node.op;
        for (const Node& arg : node.args) {
            tree += " " + Tree(arg);
        }
        return tree + ")";
    }

    static std::size_t CountKeys(const std::string& keys) {
        std::size_t count = 1;
        for (char c : keys) {
            count += c == ' ' ? 1 : 0;
        }
        return count;
    }

    std::mt19937 random_;
};

} // namespace tq580::test
