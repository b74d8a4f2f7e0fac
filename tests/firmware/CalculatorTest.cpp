// The demo calculator firmware, run from the start folder's image with the command-line tool:
// keys go in through the key matrix, results are read back from LCD RAM.

#include "core/RunState.h"
#include "firmware/CalculatorSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace tq580::test {
namespace {

struct Case {
    const char* keys;
    const char* digits; // the digit line; "" when only the error mark is expected
    bool error;
    bool memory;
};

class CalculatorKeys : public ::testing::TestWithParam<Case> {};

TEST_P(CalculatorKeys, ShowsTheResultAndMarks) {
    const Case& c = GetParam();
    const CalculatorRun run = RunKeys(c.keys);
    EXPECT_EQ(DigitLine(run.display), c.digits) << c.keys;
    EXPECT_EQ(run.display.error, c.error) << c.keys;
    EXPECT_EQ(run.display.memory, c.memory) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorKeys,
    ::testing::Values(
        // "1 + 2 =", "5 / 0 =", the memory keys and more are in calculator_rows.tsv, shared with
        // the web module's test (CalculatorRowsTest.cpp).
        Case{"1 2 X^2 =", "144", false, false}, Case{"5 0 % =", "0.5", false, false},
        Case{"7 /R 2 =", "3", false, false}, Case{"1 + 2 = x 3 =", "9", false, false},
        // Beyond the table: parentheses closed at "=", binding of the prefix minus
        // and the square, the continuation of every kind of key after a result.
        Case{"2 x ( 3 + 4 =", "14", false, false}, Case{"(-) 3 X^2 =", "-9", false, false},
        Case{"sqrt 9 X^2 =", "9", false, false}, Case{"2 = 5 =", "5", false, false},
        Case{"4 = sqrt 9 =", "3", false, false}, Case{"sqrt (-) 4 =", "", true, false},
        Case{"5 / 0 = CE", "0", false, false}, Case{"5 M+ 2 M- MR =", "3", false, true},
        Case{"CE", "0", false, false}, Case{"7 . 5 /R 2 =", "", true, false},
        Case{"1 0 /R 3 + 1 =", "2", false, false}, Case{"1 . 2 . 3 =", "", true, false},
        // M+ and M- after "=" add or take away the result shown, and change nothing else: the
        // expression is not worked out again with the new Ans or memory.
        Case{"3 = x 2 = M+ MR =", "6", false, true}, Case{"1 0 = + 5 = M+ MR =", "15", false, true},
        Case{"3 = x 2 = M- MR =", "-6", false, true},
        Case{"2 M+ MR x 3 = M+ M+ MR =", "14", false, true},
        Case{"3 = x 2 = M+ =", "12", false, true}, Case{"7 /R 2 = M+ MR =", "3", false, true},
        Case{"4 = M- M+", "4", false, false},
        // Left goes back into the expression at its end and right at its start, after a result
        // and after a syntax error alike.
        Case{"2 x 3 = right 1 =", "36", false, false}, Case{"x 3 = right 2 =", "6", false, false},
        Case{"x 3 = left 2 =", "", true, false},
        // A typed number takes 14 significant digits and no more; zeros before its first
        // other digit do not count.
        Case{"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 - 9 9 9 9 9 9 9 9 9 9 9 9 9 0 =", "9", false, false},
        Case{"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7 =", "7", false, false},
        Case{"1 2 3 4 5 6 7 8 9 0 1 2 3 4 left left 5 right right - 1 2 3 4 5 6 7 8 9 0 1 2 0 4 =",
             "30", false, false}));

// Ten levels of "2 x ( 1 +" hold 21 operands at once, more than one RAM bank of the operand
// stack takes: 2 x (1 + 2 x (1 + ... 2 x (1 + 1)...)) = 3070.
TEST(CalculatorEvaluator, DeepNestingCarriesOnAcrossOperandBanks) {
    std::string keys;
    for (int level = 0; level < 10; ++level) {
        keys += "2 x ( 1 + ";
    }
    EXPECT_EQ(DigitLine(RunKeys(keys + "1 =").display), "3070");
}

// Runs of keys whose dot-matrix line is checked dot by dot.
TEST(CalculatorDotMatrix, ShowsTheRemainderAfterDivisionWithRemainder) {
    const CalculatorRun run = RunKeys("7 /R 2 =");
    EXPECT_EQ(DigitLine(run.display), "3");
    EXPECT_EQ(DotRows(run.display),
              "####. ..... ..#.. ..... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#...# ..... .##.. ..... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#...# ##### ..#.. ..... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "####. ..... ..#.. ..... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#.#.. ##### ..#.. ..... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#..#. ..... ..#.. ..... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#...# ..... .###. ..... ..... ..... ..... ..... ..... ..... ..... .....\n");
}

TEST(CalculatorDotMatrix, ShowsTheExpressionBesideItsResult) {
    const CalculatorRun run = RunKeys("2 + 3 x 4 =");
    EXPECT_EQ(DotRows(run.display),
              ".###. ..... ##### ..... ...#. ..... ..... ..... ..... ..... ..... .....\n"
              "#...# ..#.. ...#. #...# ..##. ..... ..... ..... ..... ..... ..... .....\n"
              "....# ..#.. ..#.. .#.#. .#.#. ..... ..... ..... ..... ..... ..... .....\n"
              "...#. ##### ...#. ..#.. #..#. ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ..#.. ....# .#.#. ##### ..... ..... ..... ..... ..... ..... .....\n"
              ".#... ..#.. #...# #...# ...#. ..... ..... ..... ..... ..... ..... .....\n"
              "##### ..... .###. ..... ...#. ..... ..... ..... ..... ..... ..... .....\n");
}

TEST(CalculatorDotMatrix, SaysMathError) {
    const CalculatorRun run = RunKeys("5 / 0 =");
    EXPECT_TRUE(run.display.error);
    EXPECT_EQ(DotRows(run.display),
              "#...# ..... .#... #.... ..... ##### ####. ####. .###. ####. ..... .....\n"
              "##.## ..... .#... #.... ..... #.... #...# #...# #...# #...# ..... .....\n"
              "#.#.# .###. ###.. #.##. ..... #.... #...# #...# #...# #...# ..... .....\n"
              "#.#.# ....# .#... ##..# ..... ####. ####. ####. #...# ####. ..... .....\n"
              "#...# .#### .#... #...# ..... #.... #.#.. #.#.. #...# #.#.. ..... .....\n"
              "#...# #...# .#..# #...# ..... #.... #..#. #..#. #...# #..#. ..... .....\n"
              "#...# .#### ..##. #...# ..... ##### #...# #...# .###. #...# ..... .....\n");
}

TEST(CalculatorDotMatrix, SaysSyntaxErrorAndGoesBackToEditing) {
    const CalculatorRun error = RunKeys("( 2 + ) =");
    EXPECT_TRUE(error.display.error);
    EXPECT_EQ(DotRows(error.display),
              ".#### ..... ..... .#... ..... ..... ..... ##### ####. ####. .###. ####.\n"
              "#.... ..... ..... .#... ..... ..... ..... #.... #...# #...# #...# #...#\n"
              "#.... #...# #.##. ###.. .###. #...# ..... #.... #...# #...# #...# #...#\n"
              ".###. #...# ##..# .#... ....# .#.#. ..... ####. ####. ####. #...# ####.\n"
              "....# .#### #...# .#... .#### ..#.. ..... #.... #.#.. #.#.. #...# #.#..\n"
              "....# ....# #...# .#..# #...# .#.#. ..... #.... #..#. #..#. #...# #..#.\n"
              "####. .###. #...# ..##. .#### #...# ..... ##### #...# #...# .###. #...#\n");
    // "left" goes back into the expression: the stray ")" goes and the rest is evaluated.
    const CalculatorRun fixed = RunKeys("( 2 + ) = left del 3 =");
    EXPECT_FALSE(fixed.display.error);
    EXPECT_EQ(DigitLine(fixed.display), "5");
}

// While editing, the cursor has a cell of its own between the characters left and right of it:
// "12", the cursor, "3". It blinks there, and no character is ever hidden behind it.
TEST(CalculatorDotMatrix, TheCursorStandsBetweenTheCharacters) {
    const CalculatorRun shown = RunKeys("1 2 3 left");
    EXPECT_EQ(DotRows(shown.display),
              "..#.. .###. ..... ##### ..... ..... ..... ..... ..... ..... ..... .....\n"
              ".##.. #...# ..... ...#. ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ....# ..... ..#.. ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ...#. ..... ...#. ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ..#.. ..... ....# ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. .#... ..... #...# ..... ..... ..... ..... ..... ..... ..... .....\n"
              ".###. ##### ##### .###. ..... ..... ..... ..... ..... ..... ..... .....\n");
    // Half a second later the cursor is in its dark phase; its cell is blank.
    const CalculatorRun dark = RunKeys("1 2 3 left", 2300000);
    EXPECT_EQ(DotRows(dark.display),
              "..#.. .###. ..... ##### ..... ..... ..... ..... ..... ..... ..... .....\n"
              ".##.. #...# ..... ...#. ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ....# ..... ..#.. ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ...#. ..... ...#. ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. ..#.. ..... ....# ..... ..... ..... ..... ..... ..... ..... .....\n"
              "..#.. .#... ..... #...# ..... ..... ..... ..... ..... ..... ..... .....\n"
              ".###. ##### ..... .###. ..... ..... ..... ..... ..... ..... ..... .....\n");
}

// 99 tokens fill the line: the next key is refused and the line says "FULL" until half a
// second after that key is up; then the expression is back, and "=" works it out.
TEST(CalculatorDotMatrix, AFullLineSaysSo) {
    std::string keys;
    for (int k = 0; k < 49; ++k) {
        keys += "1 + ";
    }
    keys += "1 + 2"; // "+" and "2" find the line full
    const CalculatorRun full = RunKeys(keys);
    EXPECT_EQ(DotRows(full.display),
              "##### #...# #.... #.... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#.... #...# #.... #.... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#.... #...# #.... #.... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "####. #...# #.... #.... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#.... #...# #.... #.... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#.... #...# #.... #.... ..... ..... ..... ..... ..... ..... ..... .....\n"
              "#.... .###. ##### ##### ..... ..... ..... ..... ..... ..... ..... .....\n");
    const CalculatorRun back = RunKeys(keys, 3000000);
    EXPECT_TRUE(back.display.leftArrow);
    EXPECT_EQ(DotRows(back.display),
              "..#.. ..... ..#.. ..... ..#.. ..... ..#.. ..... ..#.. ..... ..#.. .....\n"
              ".##.. ..#.. .##.. ..#.. .##.. ..#.. .##.. ..#.. .##.. ..#.. .##.. .....\n"
              "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. .....\n"
              "..#.. ##### ..#.. ##### ..#.. ##### ..#.. ##### ..#.. ##### ..#.. .....\n"
              "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. .....\n"
              "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. .....\n"
              ".###. ..... .###. ..... .###. ..... .###. ..... .###. ..... .###. .....\n");
    EXPECT_EQ(DigitLine(RunKeys(keys + " =").display), "50");
}

// A math error takes only CE: other keys leave the message.
TEST(CalculatorDotMatrix, MathErrorIgnoresOtherKeys) {
    const CalculatorRun run = RunKeys("5 / 0 = left 7 =");
    EXPECT_TRUE(run.display.error);
    EXPECT_EQ(DigitLine(run.display), "");
}

// At start the digit line shows "0" and the dot-matrix line only the cursor in its first cell.
TEST(CalculatorDotMatrix, StartsWithZeroAndTheCursor) {
    const CalculatorRun run = RunCalculatorTool("--max-passes 400000");
    EXPECT_EQ(DigitLine(run.display), "0");
    const std::string blank =
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....\n";
    std::string expected;
    for (int row = 0; row < 6; ++row) {
        expected += blank;
    }
    expected += "##### ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....\n";
    EXPECT_EQ(DotRows(run.display), expected);
    EXPECT_EQ(DumpElement(run.dump, "regs", kLcdconRegister) & kDisplayOnBits, kDisplayOnBits);
}

// A line longer than the 12 cells scrolls with the cursor: while typing at its end, larr says
// that more lies to the left; after "=" the line shows its start and rarr says more lies right.
TEST(CalculatorScrolling, MarksShowWhereMoreOfTheLineLies) {
    const std::string keys = "1 2 3 4 5 6 7 8 9 + 1 2 3 4";
    const CalculatorRun typing = RunKeys(keys);
    EXPECT_TRUE(typing.display.leftArrow);
    EXPECT_FALSE(typing.display.rightArrow);
    // The last cell holds the cursor; the eleven before it the end of the line, "...+1234".
    const CalculatorRun typed = RunKeys(keys + " =");
    EXPECT_EQ(DigitLine(typed.display), "123458023");
    EXPECT_FALSE(typed.display.leftArrow);
    EXPECT_TRUE(typed.display.rightArrow);
    // Back at the start of the line with the cursor, the window follows it to the left.
    const CalculatorRun home =
        RunKeys(keys + " left left left left left left left left left left left left left left");
    EXPECT_FALSE(home.display.leftArrow);
    EXPECT_TRUE(home.display.rightArrow);
    // Twelve characters and the cursor's own cell before them take 13 cells: the last
    // character lies right of the window.
    const CalculatorRun twelve = RunKeys("1 2 3 4 5 6 7 8 9 0 1 2 left left left left left left "
                                         "left left left left left left");
    EXPECT_FALSE(twelve.display.leftArrow);
    EXPECT_TRUE(twelve.display.rightArrow);
}

// The tokens typed into the middle of a line and deleted from it.
TEST(CalculatorEditing, InsertsAndDeletesAtTheCursor) {
    EXPECT_EQ(DigitLine(RunKeys("1 + 3 left left 2 right right 4 =").display), "46");
    EXPECT_EQ(DigitLine(RunKeys("1 2 + 3 left left left del =").display), "5");
    EXPECT_EQ(DigitLine(RunKeys("7 / 2 = left del 4 =").display), "1.75");
}

// Idle, the calculator waits in halt mode: few instructions run while the passes go by.
TEST(CalculatorPower, IdleCalculatorHalts) {
    const CalculatorRun run = RunKeys("1 + 2 =", 20000000);
    EXPECT_EQ(DigitLine(run.display), "3");
    EXPECT_EQ(DumpField(run.dump, "runState"), static_cast<int>(RunState::Halt));
    EXPECT_LT(DumpField(run.dump, "totalCycles"), DumpField(run.dump, "passes") / 20);
}

// Ten minutes without a key (600 s of 4194304 passes) switch the display off and stop the
// chip; nothing but "on", which restarts it, brings it back. Slow: two runs of 2.5e9 passes.
TEST(CalculatorPower, TenMinutesIdleStops) {
    constexpr long long kTenMinutes = 600LL * 4224064; // passes of the paced chip
    const CalculatorRun off = RunCalculatorTool("--max-passes 2600000000");
    EXPECT_EQ(DumpText(off.dump, "end"), "stopped");
    EXPECT_EQ(DumpField(off.dump, "runState"), static_cast<int>(RunState::Stop));
    EXPECT_NEAR(static_cast<double>(DumpField(off.dump, "passes")), kTenMinutes,
                kTenMinutes * 0.01);
    EXPECT_EQ(DumpElement(off.dump, "regs", kLcdconRegister) & kDisplayOnBits, 0);

    // "on" restarts it: display on, "0", waiting in halt mode again.
    const CalculatorRun on = RunCalculatorTool("--key 31@2560000000 --max-passes 2561000000");
    EXPECT_EQ(DumpField(on.dump, "runState"), static_cast<int>(RunState::Halt));
    EXPECT_EQ(DumpElement(on.dump, "regs", kLcdconRegister) & kDisplayOnBits, kDisplayOnBits);
    EXPECT_EQ(DigitLine(on.display), "0");
}

} // namespace
} // namespace tq580::test
