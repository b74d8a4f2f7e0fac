// The display decoded as text: seven-segment digits, marks, points and the dot matrix.

#include "display/DisplayText.h"

#include <array>
#include <gtest/gtest.h>

namespace tq580 {
namespace {

// Segment letters to a mask: "abc" is a | b | c.
SevenSegments Segments(std::string_view letters) {
    SevenSegments mask = 0;
    for (const char c : letters) {
        mask |= 1u << (c - 'a');
    }
    return mask;
}

TEST(DisplayText, SevenSegmentPatternsDecodeToDigits) {
    const struct {
        const char* segments;
        char digit;
    } cases[] = {
        {"abcdef", '0'},  {"bc", '1'},     {"abdeg", '2'}, {"abcdg", '3'}, {"bcfg", '4'},
        {"acdfg", '5'},   {"acdefg", '6'}, {"cdefg", '6'}, {"abc", '7'},   {"abcf", '7'},
        {"abcdefg", '8'}, {"abcdfg", '9'}, {"abcfg", '9'}, {"", ' '},      {"g", '-'},
        {"adefg", '?'},   {"b", '?'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeSevenSegments(Segments(c.segments)), c.digit) << c.segments;
    }
}

// Readout words for digit k showing `segments`: rows 8 and 9 are bits 0 and 1 of words 64 + c.
void ShowDigit(std::array<std::uint32_t, 160>& readout, int k, std::string_view segments) {
    const auto word = [&](int offset) -> std::uint32_t& {
        return readout[static_cast<std::size_t>(64 + 4 + 5 * k + offset)];
    };
    for (const char s : segments) {
        switch (s) {
        case 'e':
            word(0) |= 1;
            break;
        case 'd':
            word(0) |= 2;
            break;
        case 'g':
            word(1) |= 1;
            break;
        case 'c':
            word(1) |= 2;
            break;
        case 'f':
            word(2) |= 1;
            break;
        case 'b':
            word(2) |= 2;
            break;
        case 'a':
            word(3) |= 1;
            break;
        case '.':
            word(3) |= 2;
            break; // the point below
        case '\'':
            word(4) |= 1;
            break; // the raised point
        default:
            break;
        }
    }
}

TEST(DisplayText, ReadoutPrintsAsDotRowsMarksAndDigits) {
    std::array<std::uint32_t, 160> readout{};
    readout[0] = 0x7F;      // character 0, its first column whole
    readout[59] = 0x41;     // character 11, last column: rows 0 and 6
    readout[5] = 0x80;      // row 7 column 5: the M mark
    readout[64 + 3] = 0x3;  // the minus line and the error mark
    readout[64 + 59] = 0x1; // the right arrow
    ShowDigit(readout, 6, "bc'");
    ShowDigit(readout, 7, "abdeg.");
    ShowDigit(readout, 8, "acdfg");
    ShowDigit(readout, 9, "g");

    const DisplayContents display = DecodeDisplay(LitSegments(readout));
    EXPECT_TRUE(display.memory);
    EXPECT_TRUE(display.error);
    EXPECT_TRUE(display.minus);
    EXPECT_FALSE(display.leftArrow);
    EXPECT_TRUE(display.rightArrow);
    EXPECT_EQ(std::string(display.digits.begin(), display.digits.end()), "      125-");

    const std::string edge = "#.... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ";
    EXPECT_EQ(FormatDisplayText(display), edge + "....#\n" + // row 0
                                              edge + ".....\n" + edge + ".....\n" + edge +
                                              ".....\n" + edge + ".....\n" + edge + ".....\n" +
                                              edge + "....#\n" + // row 6
                                              "indicators: m rarr\n"
                                              "digits: |ME-      1'2.5-|\n");
}

TEST(DisplayText, BlankReadoutPrintsAnEmptyDisplay) {
    const std::array<std::uint32_t, 160> readout{};
    const std::string text = FormatDisplayText(DecodeDisplay(LitSegments(readout)));
    EXPECT_EQ(text.substr(text.find("indicators")), "indicators: -\ndigits: |             |\n");
    EXPECT_EQ(text.find('#'), std::string::npos);
}

} // namespace
} // namespace tq580
