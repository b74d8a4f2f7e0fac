// The demo calculator's digit line for results: the exact result rounded once to the places
// shown, and scientific notation for what the fixed form cannot show well.

#include "firmware/CalculatorSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace tq580::test {
namespace {

struct Case {
    const char* keys;
    const char* digits; // "" when the math error is expected
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.keys;
}

class CalculatorPrecision : public ::testing::TestWithParam<Case> {};

TEST_P(CalculatorPrecision, ShowsTheExactResultRoundedOnce) {
    const Case& c = GetParam();
    const CalculatorRun run = RunKeys(c.keys);
    EXPECT_EQ(DigitLine(run.display), c.digits);
    EXPECT_EQ(run.display.error, std::string(c.digits).empty());
}

// Results whose 14-digit value ends in a half that the exact result stays below.
INSTANTIATE_TEST_SUITE_P(
    JustBelowAHalf, CalculatorPrecision,
    ::testing::Values(Case{"sqrt 9 9 9 9 9 9 9 9 9 9 =", "99999.99999"},
                      Case{"sqrt 7 9 5 6 9 =", "282.0797759"},
                      Case{"sqrt 8 3 4 8 5 =", "288.9377095"},
                      Case{"sqrt 1 7 4 7 3 7 =", "418.0155499"},
                      Case{"sqrt 1 8 4 0 4 7 =", "429.0069929"},
                      Case{"7 2 0 1 2 2 9 3 / 3 7 0 7 5 7 =", "194.2304339"},
                      Case{"4 0 5 1 1 7 8 9 3 6 / 5 9 5 3 3 4 1 =", "680.4883066"},
                      // ... and ones just above it, which round up.
                      Case{"sqrt 1 0 3 2 0 5 =", "321.2553502"},
                      Case{"8 9 8 1 6 3 9 6 3 / 3 9 1 0 9 5 0 =", "229.6536553"}));

INSTANTIATE_TEST_SUITE_P(
    Scientific, CalculatorPrecision,
    ::testing::Values(Case{"1 / 3 / 1 0 0 0 0 0 0 0 0 0 =", "3.333333-10"},
                      Case{"1 / 7 / 1 0 0 0 =", "1.428571-04"}, Case{"1 / 1 0 0 0 0 =", "0.0001"},
                      Case{"1 / 8 0 0 =", "0.00125"},
                      Case{"1 2 3 4 5 6 7 8 9 x 9 8 7 6 5 4 3 2 1 =", "1.219326 17"},
                      Case{"(-) 2 x 1 0 0 0 0 0 0 0 0 0 0 =", "-2. 10"},
                      Case{"9 9 9 9 9 9 9 9 9 9 + 1 =", "1. 10"},
                      Case{"1 / 1 0 0 0 0 0 0 0 X^2 X^2 X^2 =", "1.-56"},
                      // The range ends at 10^63; below 10^-64 a result is 0.
                      Case{"1 0 0 0 0 0 0 0 X^2 X^2 X^2 X^2 =", ""},
                      Case{"( 1 / 1 0 0 0 0 0 0 0 ) X^2 X^2 X^2 X^2 =", "0"}));

TEST(CalculatorPrecisionMemory, KeepsASmallNumberAndShowsIt) {
    const CalculatorRun run = RunKeys("0 . 0 0 0 0 0 0 0 0 0 0 1 M+ MR =");
    EXPECT_EQ(DigitLine(run.display), "1.-11");
    EXPECT_TRUE(run.display.memory);
}

// The dot rows (as DotRows draws them) of a line of the characters "R=.01 ", from the five
// column bytes of each in the firmware's font.
std::string RowsOf(const std::string& text) {
    const auto columns = [](char c) -> std::array<int, 5> {
        switch (c) {
        case 'R':
            return {0x7F, 0x09, 0x19, 0x29, 0x46};
        case '=':
            return {0x14, 0x14, 0x14, 0x14, 0x14};
        case '.':
            return {0x00, 0x60, 0x60, 0x00, 0x00};
        case '0':
            return {0x3E, 0x51, 0x49, 0x45, 0x3E};
        case '1':
            return {0x00, 0x42, 0x7F, 0x40, 0x00};
        default:
            return {};
        }
    };
    std::string rows;
    for (int row = 0; row < 7; ++row) {
        for (std::size_t cell = 0; cell < 12; ++cell) {
            const char c = cell < text.size() ? text[cell] : ' ';
            rows += cell > 0 ? " " : "";
            for (const int column : columns(c)) {
                rows += (column >> row & 1) != 0 ? '#' : '.';
            }
        }
        rows += '\n';
    }
    return rows;
}

// A remainder of 10^10 and more is shown in scientific notation too, its exponent's blank a
// space on the line.
TEST(CalculatorPrecisionRemainder, ShowsALargeRemainderInScientificNotation) {
    const CalculatorRun run = RunKeys("3 0 0 0 0 0 0 0 0 0 0 /R 2 0 0 0 0 0 0 0 0 0 0 =");
    EXPECT_EQ(DigitLine(run.display), "1");
    EXPECT_EQ(DotRows(run.display), RowsOf("R=1. 10"));
}

} // namespace
} // namespace tq580::test
