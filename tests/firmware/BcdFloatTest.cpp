// The demo firmware's BCD floating-point library, routine by routine, on the chip.

#include "firmware/BcdFloatSupport.h"

#include <string>

namespace tq580::test {
namespace {

// One binary operation. routine is assembled into "CALL <routine>", a and b go into FA and FB, and
// the run must leave result in FA and merr in MERR.
struct BinaryCase {
    const char* routine;
    const char* a;
    const char* b;
    const char* result;
    int merr;
};

// Google Test prints a failing parameter this way, for example "1 FAdd 2", instead of raw bytes.
void PrintTo(const BinaryCase& c, std::ostream* os) {
    *os << c.a << " " << c.routine << " " << c.b;
}

class BcdFloatBinary : public ::testing::TestWithParam<BinaryCase> {};

// The operands are written after the constructor has reset the chip and before Run, so the driver
// program starts with them in RAM and stops at the HALT after the CALL.
TEST_P(BcdFloatBinary, GivesTheRoundedResult) {
    const BinaryCase& c = GetParam();
    BcdChip chip(std::string("        CALL ") + c.routine);
    chip.SetNumber("FA", c.a);
    chip.SetNumber("FB", c.b);
    chip.Run();
    EXPECT_EQ(chip.Number("FA"), c.result);
    EXPECT_EQ(chip.Byte("MERR"), c.merr);
    // FB is compared through an EncodeBcd/DecodeBcd round trip, because a row may write it as
    // "1e-30" while Number reads back plain decimal text.
    if (std::string(c.routine) == "FMul" || std::string(c.routine) == "FDiv") {
        EXPECT_EQ(chip.Number("FB"), DecodeBcd(EncodeBcd(c.b))) << "FB is kept";
    }
}

// "1e62" encodes with exponent byte 1 + 62 + 64 = 127, the largest. The sum 1e63 would need 128,
// so the add reports MERR 1 and leaves FA zero. In "1" + "1e-16", the small operand lies wholly
// below the fourteenth digit and leaves 1. In 12345678901234 + 0.5, the half rounds up.
INSTANTIATE_TEST_SUITE_P(
    BcdFloatAdd, BcdFloatBinary,
    ::testing::Values(BinaryCase{"FAdd", "1", "2", "3", 0},
                      BinaryCase{"FAdd", "0.1", "0.2", "0.3", 0},
                      BinaryCase{"FAdd", "5", "-5", "0", 0}, BinaryCase{"FAdd", "-3", "1", "-2", 0},
                      BinaryCase{"FAdd", "1", "-3", "-2", 0}, BinaryCase{"FAdd", "0", "7", "7", 0},
                      BinaryCase{"FAdd", "-7", "0", "-7", 0},
                      // A carry that adds a digit, and one that rounds the 14th digit.
                      BinaryCase{"FAdd", "99999999999999", "1", "100000000000000", 0},
                      BinaryCase{"FAdd", "12345678901234", "0.5", "12345678901235", 0},
                      BinaryCase{"FAdd", "123.456", "0.000544", "123.456544", 0},
                      BinaryCase{"FAdd", "1", "1e-16", "1", 0},
                      BinaryCase{"FAdd", "1e62", "9e62", "0", 1}));

// 1 − 1e-14 is exactly fourteen nines, so no rounding is involved.
INSTANTIATE_TEST_SUITE_P(
    BcdFloatSub, BcdFloatBinary,
    ::testing::Values(BinaryCase{"FSub", "5", "5", "0", 0}, BinaryCase{"FSub", "-2", "-2", "0", 0},
                      BinaryCase{"FSub", "2", "3", "-1", 0},
                      BinaryCase{"FSub", "100", "99.99", "0.01", 0},
                      BinaryCase{"FSub", "1", "0.00000000000001", "0.99999999999999", 0},
                      BinaryCase{"FSub", "10", "-0.001", "10.001", 0},
                      BinaryCase{"FSub", "0", "4", "-4", 0}));

// 99999999999999² = 9999999999999800000000000001, which is kept to fourteen digits. 1e40 × 1e30
// needs exponent byte 71 + 64 = 135 and overflows with MERR 1. 1e-40 × 1e-30 falls below the
// smallest exponent and becomes 0 without an error.
INSTANTIATE_TEST_SUITE_P(BcdFloatMul, BcdFloatBinary,
                         ::testing::Values(BinaryCase{"FMul", "12", "12", "144", 0},
                                           BinaryCase{"FMul", "0.5", "-4", "-2", 0},
                                           BinaryCase{"FMul", "-1.5", "0", "0", 0},
                                           BinaryCase{"FMul", "3", "0.33333333333333",
                                                      "0.99999999999999", 0},
                                           BinaryCase{"FMul", "99999999999999", "99999999999999",
                                                      "9999999999999800000000000000", 0},
                                           BinaryCase{"FMul", "9999999999", "10", "99999999990", 0},
                                           BinaryCase{"FMul", "1e40", "1e30", "0", 1},
                                           BinaryCase{"FMul", "1e-40", "1e-30", "0", 0}));

// Dividing by zero and overflowing (1e40 / 1e-30 = 1e70) both give MERR 1 with FA zero. 2/3 rounds
// half up in the last digit, giving ...67.
INSTANTIATE_TEST_SUITE_P(BcdFloatDiv, BcdFloatBinary,
                         ::testing::Values(BinaryCase{"FDiv", "1", "3", "0.33333333333333", 0},
                                           BinaryCase{"FDiv", "2", "3", "0.66666666666667", 0},
                                           BinaryCase{"FDiv", "10", "4", "2.5", 0},
                                           BinaryCase{"FDiv", "-9", "3", "-3", 0},
                                           BinaryCase{"FDiv", "1", "7", "0.14285714285714", 0},
                                           BinaryCase{"FDiv", "0", "7", "0", 0},
                                           BinaryCase{"FDiv", "5", "0", "0", 1},
                                           BinaryCase{"FDiv", "1e40", "1e-30", "0", 1}));

// Like BinaryCase but with a single operand in FA.
struct UnaryCase {
    const char* routine;
    const char* a;
    const char* result;
    int merr;
};

void PrintTo(const UnaryCase& c, std::ostream* os) {
    *os << c.routine << " " << c.a;
}

class BcdFloatUnary : public ::testing::TestWithParam<UnaryCase> {};

TEST_P(BcdFloatUnary, GivesTheRoundedResult) {
    const UnaryCase& c = GetParam();
    BcdChip chip(std::string("        CALL ") + c.routine);
    chip.SetNumber("FA", c.a);
    chip.Run();
    EXPECT_EQ(chip.Number("FA"), c.result);
    EXPECT_EQ(chip.Byte("MERR"), c.merr);
}

// √2 = 1.41421356237309504…, and the fifteenth digit 9 rounds the fourteenth up to
// 1.4142135623731. A negative root gives MERR 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    BcdFloatSqrt, BcdFloatUnary,
    ::testing::Values(UnaryCase{"FSqrt", "2", "1.4142135623731", 0},
                      UnaryCase{"FSqrt", "144", "12", 0}, UnaryCase{"FSqrt", "0", "0", 0},
                      UnaryCase{"FSqrt", "0.01", "0.1", 0},
                      UnaryCase{"FSqrt", "10", "3.1622776601684", 0},
                      UnaryCase{"FSqrt", "0.9", "0.94868329805051", 0},
                      // The 15th digit decides: 9999999.99999994999...
                      UnaryCase{"FSqrt", "99999999999999", "9999999.9999999", 0},
                      UnaryCase{"FSqrt", "-4", "0", 1}));

// FPercent divides by 100: 1e-63 has exponent byte 2, and dividing takes it below 1, so it
// underflows to 0 with MERR 0.
INSTANTIATE_TEST_SUITE_P(BcdFloatOthers, BcdFloatUnary,
                         ::testing::Values(UnaryCase{"FSquare", "12", "144", 0},
                                           UnaryCase{"FSquare", "-3", "9", 0},
                                           UnaryCase{"FPercent", "50", "0.5", 0},
                                           UnaryCase{"FPercent", "-7", "-0.07", 0},
                                           UnaryCase{"FPercent", "1e-63", "0", 0},
                                           UnaryCase{"FNeg", "5", "-5", 0},
                                           UnaryCase{"FNeg", "0", "0", 0}));

// FDivRem leaves the quotient in FA and the remainder in FB.
struct DivRemCase {
    const char* a;
    const char* b;
    const char* quotient;
    const char* remainder;
    int merr;
};

void PrintTo(const DivRemCase& c, std::ostream* os) {
    *os << c.a << " /R " << c.b;
}

class BcdFloatDivRem : public ::testing::TestWithParam<DivRemCase> {};

// Error rows carry empty strings, so FA and FB are only compared when no error is expected.
TEST_P(BcdFloatDivRem, GivesQuotientAndRemainder) {
    const DivRemCase& c = GetParam();
    BcdChip chip("        CALL FDivRem");
    chip.SetNumber("FA", c.a);
    chip.SetNumber("FB", c.b);
    chip.Run();
    EXPECT_EQ(chip.Byte("MERR"), c.merr);
    if (c.merr == 0) {
        EXPECT_EQ(chip.Number("FA"), c.quotient);
        EXPECT_EQ(chip.Number("FB"), c.remainder);
    }
}

// Fractions, negatives, a zero divisor and 1e20 all raise MERR. A fourteen-nine dividend still
// works.
INSTANTIATE_TEST_SUITE_P(
    BcdFloatCases, BcdFloatDivRem,
    ::testing::Values(DivRemCase{"7", "2", "3", "1", 0}, DivRemCase{"10", "4", "2", "2", 0},
                      DivRemCase{"3", "5", "0", "3", 0}, DivRemCase{"0", "5", "0", "0", 0},
                      DivRemCase{"100", "10", "10", "0", 0},
                      DivRemCase{"123456789", "1000", "123456", "789", 0},
                      DivRemCase{"99999999999999", "1", "99999999999999", "0", 0},
                      DivRemCase{"7.5", "2", "", "", 1}, DivRemCase{"7", "2.5", "", "", 1},
                      DivRemCase{"-7", "2", "", "", 1}, DivRemCase{"7", "0", "", "", 1},
                      DivRemCase{"1e20", "1", "", "", 1}));

// One value for FFormat and the digit line it must produce, as read by ShownText.
struct FormatCase {
    const char* value;
    const char* shown; // the digit line without its leading blanks
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.value;
}

class BcdFloatFormat : public ::testing::TestWithParam<FormatCase> {};

// The digit line as text: the ten positions, a '.' after the one whose point is lit, '-' in
// front when negative, leading blanks dropped; a blank after a digit (the sign of a positive
// exponent) stays ' ', DMINUS reads '-'. Digits are right-aligned.
std::string ShownText(BcdChip& chip) {
    // Leading blanks add nothing, so text stays empty until the first digit or minus.
    std::string text;
    for (unsigned i = 0; i < 10; ++i) {
        const int digit = chip.Byte("DIGITS", i);
        // DBLANK and DMINUS are assembler constants, read through Symbol and compared with each
        // position's code.
        if (digit == static_cast<int>(chip.Symbol("DBLANK"))) {
            text += text.empty() ? "" : " ";
        } else if (digit == static_cast<int>(chip.Symbol("DMINUS"))) {
            text += '-';
        } else {
            EXPECT_LE(digit, 9);
            text += static_cast<char>('0' + digit);
        }
        // DPOINT holds the index of the position whose point is lit. For "-2.5" it is 8, which
        // puts '.' after the '2'.
        if (chip.Byte("DPOINT") == static_cast<int>(i)) {
            text += '.';
        }
    }
    // When anything is shown, the last position must hold something other than 0xFF.
    if (!text.empty()) {
        EXPECT_NE(chip.Byte("DIGITS", 9), 0xFF) << "not right-aligned";
    }
    // The number's own sign comes from DNEG and goes in front. DMINUS marks a minus inside the
    // line, such as an exponent's.
    return (chip.Byte("DNEG") == 1 ? "-" : "") + text;
}

// FFormat must only fill the display bytes: FA stays as loaded and MERR stays 0.
TEST_P(BcdFloatFormat, ShowsTheDigitLine) {
    const FormatCase& c = GetParam();
    BcdChip chip("        CALL FFormat");
    chip.SetNumber("FA", c.value);
    chip.Run();
    EXPECT_EQ(ShownText(chip), c.shown);
    EXPECT_EQ(chip.Byte("MERR"), 0);
    EXPECT_EQ(chip.Number("FA"), DecodeBcd(EncodeBcd(c.value))) << "FA is kept";
}

// The line has ten places, so 0.33333333333333 shows "0.333333333". 9.9999999996 rounds to "10".
// Once a fixed form would lose digits below 0.001, as with 0.000142857142857, the line switches to
// a mantissa and a two-digit exponent, "1.428571-04". A positive exponent's sign is a blank, as in
// "1. 10".
INSTANTIATE_TEST_SUITE_P(
    BcdFloatCases, BcdFloatFormat,
    ::testing::Values(
        FormatCase{"3", "3"}, FormatCase{"0", "0"}, FormatCase{"2.5", "2.5"},
        FormatCase{"0.33333333333333", "0.333333333"},
        FormatCase{"0.66666666666667", "0.666666667"}, FormatCase{"1.4142135623731", "1.414213562"},
        FormatCase{"0.5", "0.5"}, FormatCase{"-3", "-3"}, FormatCase{"144", "144"},
        FormatCase{"0.012", "0.012"}, FormatCase{"-1234567.891234", "-1234567.891"},
        FormatCase{"9999999999", "9999999999"}, FormatCase{"9.9999999996", "10"},
        FormatCase{"0.99999999996", "1"},
        // Below 0.001 the fixed form stays only while it shows every digit.
        FormatCase{"0.0012345678901", "0.001234568"}, FormatCase{"0.0001", "0.0001"},
        FormatCase{"0.00012", "0.00012"}, FormatCase{"0.000000001", "0.000000001"},
        FormatCase{"0.000142857142857", "1.428571-04"}, FormatCase{"0.0000000015", "1.5-09"},
        FormatCase{"0.00099999999996", "1.-03"}, FormatCase{"0.0000000005", "5.-10"},
        FormatCase{"0.00000000004", "4.-11"}, FormatCase{"-0.00000000004", "-4.-11"},
        FormatCase{"1e-30", "1.-30"}, FormatCase{"1e-64", "1.-64"},
        // From 10^10 on, and where rounding reaches it, scientific.
        FormatCase{"10000000000", "1. 10"}, FormatCase{"9999999999.6", "1. 10"},
        FormatCase{"99999999999.6", "1. 11"}, FormatCase{"12345678901234", "1.234568 13"},
        FormatCase{"-25e11", "-2.5 12"}, FormatCase{"9.9999999999999e62", "1. 63"}));

// For -2.5, positions 0–7 are blank, the digits sit at 8 and 9, and the minus lives in DNEG rather
// than in DIGITS.
TEST(BcdFloatFormatLayout, PlacesDigitsAndPointByPosition) {
    BcdChip chip("        CALL FFormat");
    chip.SetNumber("FA", "-2.5");
    chip.Run();
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(chip.Byte("DIGITS", i), 0xFF) << i;
    }
    EXPECT_EQ(chip.Byte("DIGITS", 8), 2);
    EXPECT_EQ(chip.Byte("DIGITS", 9), 5);
    EXPECT_EQ(chip.Byte("DPOINT"), 8);
    EXPECT_EQ(chip.Byte("DNEG"), 1);
}

// For -1.5e-12, the mantissa 1, 5 is at positions 5 and 6 with the point after 5. Position 7 holds
// the exponent's minus, and 8–9 hold 12.
TEST(BcdFloatFormatLayout, PutsTheExponentInTheLastThreePlaces) {
    BcdChip chip("        CALL FFormat");
    chip.SetNumber("FA", "-1.5e-12");
    chip.Run();
    const std::vector<int> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 5, 0xFE, 1, 2};
    for (unsigned i = 0; i < 10; ++i) {
        EXPECT_EQ(chip.Byte("DIGITS", i), expected[i]) << i;
    }
    EXPECT_EQ(chip.Byte("DPOINT"), 5);
    EXPECT_EQ(chip.Byte("DNEG"), 1);
}

struct TieCase {
    const char* value;
    int roundedUp; // FRND
    const char* shown;
};

void PrintTo(const TieCase& c, std::ostream* os) {
    *os << c.value << " FRND " << c.roundedUp;
}

class BcdFloatFormatTie : public ::testing::TestWithParam<TieCase> {};

// Where FA's digits beyond the shown places are exactly a half, FRND says on which side of it
// the exact result lay: rounded up to it (1), the exact result was below and rounds down.
TEST_P(BcdFloatFormatTie, RoundsTheExactResult) {
    const TieCase& c = GetParam();
    BcdChip chip("        CALL FFormat");
    chip.SetNumber("FA", c.value);
    // FRND is written as a previous operation would leave it, because FFormat reads it when the
    // hidden digits are exactly a half.
    chip.SetByte(chip.Symbol("FRND"), c.roundedUp);
    chip.Run();
    EXPECT_EQ(ShownText(chip), c.shown);
}

// 99999.999995 with FRND 1 means the exact value was below the half, so it truncates to
// 99999.99999. With FRND 0, the half rounds up to 100000.
INSTANTIATE_TEST_SUITE_P(BcdFloatCases, BcdFloatFormatTie,
                         ::testing::Values(TieCase{"99999.999995", 1, "99999.99999"},
                                           TieCase{"99999.999995", 0, "100000"},
                                           TieCase{"0.1234567895", 1, "0.123456789"},
                                           TieCase{"0.1234567895", 0, "0.12345679"},
                                           TieCase{"9999999999.5", 1, "9999999999"},
                                           TieCase{"9999999999.5", 0, "1. 10"},
                                           TieCase{"1.2345675e-20", 1, "1.234567-20"},
                                           TieCase{"1.2345675e-20", 0, "1.234568-20"},
                                           TieCase{"-1.2345675e15", 1, "-1.234567 15"},
                                           // More than the half: FRND does not matter.
                                           TieCase{"0.12345678950001", 1, "0.12345679"}));

// An operation followed by FFormat. kept is FA after rounding to fourteen digits, roundedUp is the
// FRND the operation must leave, and shown is the digit line.
struct RoundingCase {
    const char* routine;
    const char* a;
    const char* b; // nullptr for FSqrt
    const char* kept;
    int roundedUp; // FRND
    const char* shown;
};

void PrintTo(const RoundingCase& c, std::ostream* os) {
    *os << c.routine << " " << c.a << " " << (c.b != nullptr ? c.b : "");
}

class BcdFloatRounding : public ::testing::TestWithParam<RoundingCase> {};

// An operation then FFormat: the result is kept rounded half up to 14 digits, and the digit
// line shows the exact result rounded once, just below a half down and from the half up.
TEST_P(BcdFloatRounding, KeepsFourteenDigitsAndShowsTheExactResultRounded) {
    const RoundingCase& c = GetParam();
    // Both calls run in one program, so the FRND set by the operation is what FFormat sees.
    BcdChip chip(std::string("        CALL ") + c.routine + "\n        CALL FFormat");
    chip.SetNumber("FA", c.a);
    if (c.b != nullptr) {
        chip.SetNumber("FB", c.b);
    }
    chip.SetByte(chip.Symbol("FRND"), 1 - c.roundedUp); // stale: the routine must set it
    chip.Run();
    EXPECT_EQ(chip.Number("FA"), c.kept);
    EXPECT_EQ(chip.Byte("FRND"), c.roundedUp);
    EXPECT_EQ(ShownText(chip), c.shown);
}

// Row one: 0.12345678949999 + 0.0000000000000099 = 0.1234567894999999. Kept to fourteen digits,
// the trailing 99 rounds up to 0.1234567895 and FRND becomes 1. The display then rounds the exact
// value, which lies below the half, down to 0.123456789. Likewise, √9999999999 = 99999.9999949999…
// is kept as 99999.999995 yet shows 99999.99999.
INSTANTIATE_TEST_SUITE_P(
    BcdFloatCases, BcdFloatRounding,
    ::testing::Values(
        RoundingCase{"FAdd", "0.12345678949999", "0.0000000000000099", "0.1234567895", 1,
                     "0.123456789"},
        RoundingCase{"FAdd", "0.1234567895", "1e-17", "0.1234567895", 0, "0.12345679"},
        RoundingCase{"FAdd", "12345678901234", "0.49999", "12345678901234", 0, "1.234568 13"},
        // Digits of the smaller operand below the guard digits still count.
        RoundingCase{"FSub", "0.1234567895", "1e-17", "0.1234567895", 1, "0.123456789"},
        RoundingCase{"FSub", "0.1234567895", "1.23e-16", "0.1234567895", 1, "0.123456789"},
        RoundingCase{"FSub", "1", "5.0000000000001e-15", "0.99999999999999", 0, "1"},
        RoundingCase{"FSub", "1", "4.9999999999999e-15", "1", 1, "1"},
        RoundingCase{"FSub", "0.12345678950001", "0.00000000000001", "0.1234567895", 0,
                     "0.12345679"},
        RoundingCase{"FMul", "9.9999999999999", "0.01234567895", "0.1234567895", 1, "0.123456789"},
        RoundingCase{"FMul", "1.0000000000001", "0.1234567895", "0.12345678950001", 0,
                     "0.12345679"},
        RoundingCase{"FMul", "3", "0.33333333333333", "0.99999999999999", 0, "1"},
        RoundingCase{"FDiv", "72012293", "370757", "194.23043395", 1, "194.2304339"},
        RoundingCase{"FDiv", "4051178936", "5953341", "680.48830665", 1, "680.4883066"},
        RoundingCase{"FDiv", "898163963", "3910950", "229.65365525", 0, "229.6536553"},
        RoundingCase{"FDiv", "1865445356", "2341105", "796.82259275", 0, "796.8225928"},
        RoundingCase{"FDiv", "1", "7000", "0.00014285714285714", 0, "1.428571-04"},
        RoundingCase{"FSqrt", "9999999999", nullptr, "99999.999995", 1, "99999.99999"},
        RoundingCase{"FSqrt", "79569", nullptr, "282.07977595", 1, "282.0797759"},
        RoundingCase{"FSqrt", "83485", nullptr, "288.93770955", 1, "288.9377095"},
        RoundingCase{"FSqrt", "174737", nullptr, "418.01554995", 1, "418.0155499"},
        RoundingCase{"FSqrt", "184047", nullptr, "429.00699295", 1, "429.0069929"},
        RoundingCase{"FSqrt", "103205", nullptr, "321.25535015", 0, "321.2553502"},
        RoundingCase{"FSqrt", "132996", nullptr, "364.68616645", 0, "364.6861665"},
        RoundingCase{"FSqrt", "2", nullptr, "1.4142135623731", 1, "1.414213562"}));

// Values that need no rounding say so, whatever FRND held; moves keep it for the value moved.
TEST(BcdFloatRoundedUp, ExactValuesClearItAndMovesKeepIt) {
    // Each routine here runs on FA = 3 with FRND preset to 1 and must leave FRND 0.
    for (const char* routine : {"FNeg", "FPercent", "FZeroA", "FNumBegin\n        CALL FNumEnd"}) {
        BcdChip chip(std::string("        CALL ") + routine);
        chip.SetNumber("FA", "3");
        chip.SetByte(chip.Symbol("FRND"), 1);
        chip.Run();
        EXPECT_EQ(chip.Byte("FRND"), 0) << routine;
    }
    // FA is stored at 0x90 through FSR0, loaded back, swapped and copied, and none of these moves
    // may touch FRND.
    BcdChip chip("        LDL 0x90\n        STA FSR0\n        CALL FStoreA\n"
                 "        CALL FLoadA\n        CALL FSwap\n        CALL FCopyAB");
    chip.SetByte(chip.Symbol("FRND"), 1);
    chip.Run();
    EXPECT_EQ(chip.Byte("FRND"), 1);
}

// keys is typed one character at a time, and value is what FA must hold after FNumEnd.
struct EntryCase {
    const char* keys;
    const char* value;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.keys;
}

class BcdFloatEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(BcdFloatEntry, BuildsTheTypedNumber) {
    std::string body = "        CALL FNumBegin\n";
    // Each digit becomes "LDL n" followed by CALL FNumDigit, and each '.' becomes CALL FNumPoint.
    for (const char* key = GetParam().keys; *key != 0; ++key) {
        body += *key == '.' ? "        CALL FNumPoint\n"
                            : "        LDL " + std::string(1, *key) + "\n        CALL FNumDigit\n";
    }
    BcdChip chip(body + "        CALL FNumEnd");
    chip.Run();
    EXPECT_EQ(chip.Number("FA"), GetParam().value);
    EXPECT_EQ(chip.Byte("MERR"), 0);
}

// A second point is ignored ("12.5.3" → 12.53), and leading zeros vanish. With eighteen digits,
// the fifteenth (5) rounds the fourteen kept digits up and the rest only scale the value. In
// 99999999999999.9, the fifteenth digit 9 rounds up to 1e14.
INSTANTIATE_TEST_SUITE_P(BcdFloatCases, BcdFloatEntry,
                         ::testing::Values(EntryCase{"3.25", "3.25"}, EntryCase{".5", "0.5"},
                                           EntryCase{"0.001", "0.001"}, EntryCase{"007", "7"},
                                           EntryCase{"1200", "1200"}, EntryCase{"0", "0"},
                                           EntryCase{"0.000", "0"}, EntryCase{"12.5.3", "12.53"},
                                           // Digits past the 14th scale the value; the 15th rounds.
                                           EntryCase{"123456789012345678", "123456789012350000"},
                                           EntryCase{"99999999999999.9", "100000000000000"}));

// A 1 followed by 63 zeros is 1e63, which needs exponent byte 128, one past the largest, so entry
// ends with MERR 1 and FA zero.
TEST(BcdFloatEntryRange, ValueBeyondTheRangeIsAMathError) {
    std::string body = "        CALL FNumBegin\n        LDL 1\n        CALL FNumDigit\n";
    for (int i = 0; i < 63; ++i) {
        body += "        LDL 0\n        CALL FNumDigit\n";
    }
    BcdChip chip(body + "        CALL FNumEnd");
    chip.Run();
    EXPECT_EQ(chip.Byte("MERR"), 1);
    EXPECT_EQ(chip.Number("FA"), "0");
}

// LDBSR 3 selects bank 3, so the store must land at 0x90 in bank 3 while the same addresses in
// bank 2 stay zero. The value then makes a round trip: FZeroA clears FA, FLoadB loads FB, FSwap
// moves it to FA, and FCopyAB copies it back to FB. BSR and INDCON must be the same after the
// calls.
TEST(BcdFloatMoves, StoreAndLoadGoThroughTheCallersBank) {
    BcdChip chip("        LDBSR 3\n"
                 "        LDL 0x90\n        STA FSR0\n        CALL FStoreA\n"
                 "        CALL FZeroA\n"
                 "        LDL 0x90\n        STA FSR0\n        CALL FLoadB\n"
                 "        CALL FSwap\n        CALL FCopyAB\n        CALL FIsZeroA");
    chip.SetNumber("FA", "-123.456");
    // INDCON is read before the run so the check afterwards compares against what the caller had.
    const int indcon = chip.Byte(51);
    chip.Run();
    const std::vector<int> stored = EncodeBcd("-123.456");
    for (unsigned i = 0; i < kNumSize; ++i) {
        EXPECT_EQ(chip.Cpu().ReadDataInBank(3, 0x90 + i), stored[i]) << i;
        EXPECT_EQ(chip.Cpu().ReadDataInBank(2, 0x90 + i), 0) << i;
    }
    EXPECT_EQ(chip.Number("FA"), "-123.456");
    EXPECT_EQ(chip.Number("FB"), "-123.456");
    EXPECT_EQ(chip.Cpu().sfr.GetAcc(), 0) << "FIsZeroA of a non-zero FA";
    EXPECT_EQ(chip.Byte(2), 3) << "BSR";
    EXPECT_EQ(chip.Byte(51), indcon) << "INDCON";
}

// The counterpart of the non-zero case above: for zero, FIsZeroA leaves 1 in the accumulator.
TEST(BcdFloatMoves, IsZeroSaysOneForZero) {
    BcdChip chip("        CALL FIsZeroA");
    chip.SetNumber("FA", "0");
    chip.Run();
    EXPECT_EQ(chip.Cpu().sfr.GetAcc(), 1);
}

} // namespace
} // namespace tq580::test
