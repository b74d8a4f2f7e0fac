// Expressions: number forms, operators and their precedence, functions, the current address,
// predefined names, and the errors of each part.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

// The value of an expression, through a constant.
std::int64_t ValueOf(const std::string& expression) {
    const AssembleResult result = AssembleText(".org 5\nX = " + expression);
    EXPECT_TRUE(result.Ok()) << expression << "\n" << ErrorsOf(result);
    const auto it = result.symbols.find("X");
    return it == result.symbols.end() ? -999999 : it->second;
}

TEST(AsmExpression, ValuesFollowCPrecedence) {
    const struct {
        const char* expression;
        std::int64_t value;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"1 << 2 + 1", 8}, // + binds tighter than <<
        {"6 & 3 | 8", 10}, // & before |
        {"1 | 2 ^ 3", 1},  // ^ before |
        {"5 ^ 1 & 3", 4},  // & before ^
        {"-2 * 3", -6},
        {"- -3", 3},
        {"~0 & 0xFF", 255},
        {"7 / 2", 3},
        {"-7 / 2", -3}, // division truncates toward zero
        {"7 % 3", 1},
        {"0x100 >> 4", 16},
        {"-16 >> 2", -4},
        {"3 > 2", 1},
        {"2 >= 3", 0},
        {"3 >= 3", 1}, // the comparisons at equality, each way
        {"3 <= 3", 1},
        {"4 <= 3", 0},
        {"2 <= 3", 1},
        {"3 < 3", 0},
        {"3 > 3", 0},
        {"1 + 1 == 2", 1}, // comparison after arithmetic
        {"1 != 1", 0},
        {"1 < 2 && 2 < 1", 0},
        {"0 || 5", 1},
        {"!0 + !7", 1},
        {"0x10 + $10 + 0b101 + 10", 47},
        {"0XfF", 255},
        {"'A'", 65},
        {"'\\n' + '\\0'", 10},
        {"'\\''", 39},
        {"';'", 59}, // a ';' in a literal starts no comment
        {"lo(0x1234)", 0x34},
        {"HI(0x1234)", 0x12},
        {"lo(-1)", 0xFF},
        {"hi(lo(0x1234) << 8)", 0x34},
        {"$", 5},
        {". + 1", 6},
        {"ACC + acc", 20}, // register names of the default model, any case
        {"STATUS", 15},
        {"P0", 16},
        {"c + dc + Z + OV + LE + GE", 15}, // flag bits 0..5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueOf(c.expression), c.value) << c.expression;
    }
}

TEST(AsmExpression, ErrorsSayWhatIsWrong) {
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"1 / 0", "division by zero"},
        {"1 % 0", "division by zero"},
        {"(1 + 2", "missing ')'"},
        {"1 +", "expression ends too early"},
        {"1 2", "unexpected '2' in expression"},
        {"1 ) ", "unexpected ')' in expression"},
        {"foo(1)", "unknown function 'foo'"},
        {"\"ab\"", "a string is not a value here"},
        {"0x", "malformed number '0x'"},
        {"12ab", "malformed number '12ab'"},
        {"0b102", "malformed number '0b102'"},
        {"99999999999999999999", "malformed number"},
        {"1 << 64", "shift count 64 is not in 0..63"},
        {"0x7FFFFFFFFFFFFFFF + 1", "value overflows 64 bits"},
        {"0x4000000000000000 * 2", "value overflows 64 bits"},
        {"1 << 63", "value overflows 64 bits"},
        {"'ab'", "a character literal holds one character"},
        {"'a", "a character literal holds one character"},
        {"\"abc", "unterminated string"},
        {"'\\q'", "unknown escape '\\q'"},
        {"1 # 2", "unexpected character '#'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        ExpectOneError(std::string("X = ") + c.expression, 1, c.message);
    }
}

TEST(AsmExpression, CurrentAddressIsThatOfTheStatement) {
    // In a .dw list, $ stays the address of the directive's first word.
    EXPECT_EQ(WordsOf("NOP\n.dw $, $, .\nJMP $"),
              (std::vector<std::uint16_t>{0x0000, 1, 1, 1, 0xC004}));
}

} // namespace
} // namespace tq580::asmtest
