// The display as text: what a reader sees on the calculator's LCD, decoded from the lit
// segments. The dot-matrix line stays a picture of dots; the digit line becomes characters.
#pragma once

#include "display/LcdSegmentTable.h"

#include <array>
#include <bitset>
#include <string>

namespace tq580 {

// Seven segments as a mask: bit 0 is a (top), then b, c, d, e, f and bit 6 is g (middle).
using SevenSegments = unsigned;

// '0'-'9' for a digit pattern, '-' for the middle bar alone, ' ' when nothing is lit, '?' for
// any other pattern. The common variants count as digits: 6 with or without its top bar, 7
// with or without the upper left bar, 9 with or without its bottom bar.
char DecodeSevenSegments(SevenSegments segments);

struct DisplayContents {
    // [row][column] of the 7 by 60 dot matrix.
    std::array<std::bitset<kLcdColumns>, kDotMatrixRows> dots;
    bool leftArrow = false;  // row 7
    bool memory = false;     // row 7, the "M" mark
    bool rightArrow = false; // row 8, right of the digits
    bool minus = false;      // the minus line left of the digits
    bool error = false;      // the error mark
    std::array<SevenSegments, kDigitCount> segments{};
    std::array<char, kDigitCount> digits{};
    std::array<bool, kDigitCount> point{};       // the point below right of the digit
    std::array<bool, kDigitCount> raisedPoint{}; // the point above right (digits 0-6 only)
};

DisplayContents DecodeDisplay(const std::bitset<kLcdSegments>& lit);

// Seven rows of the dot matrix ('#' lit, '.' unlit, a space between characters), then
// "indicators: " with the lit ones of larr, m and rarr (or "-"), then "digits: |...|": one
// column each for M, E and the minus sign (blank when unlit), then each digit followed by "." for
// its point and "'" for its raised point. Every line ends with '\n'.
std::string FormatDisplayText(const DisplayContents& display);

} // namespace tq580
