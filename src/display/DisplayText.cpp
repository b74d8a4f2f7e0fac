/*
 * Turns the lit-segment bits into a DisplayContents, then into text. DecodeDisplay walks every row
 * and column of the segment table. Dots of rows 0-6 go straight into the dot matrix. DecodeIcon
 * routes each icon to a flag, to a point of a digit, or to one bit of a digit's seven-segment
 * mask. The masks are decoded to characters only after the whole table is read, because a digit's
 * segments come from both rows 8 and 9. FormatDisplayText then writes the matrix, the indicators
 * and the digit line.
 */
#include "display/DisplayText.h"

#include <utility>

namespace tq580 {
namespace {

constexpr SevenSegments kA = 1u << 0, kB = 1u << 1, kC = 1u << 2, kD = 1u << 3, kE = 1u << 4,
                        kF = 1u << 5, kG = 1u << 6;

// DecodeSevenSegments searches this list in order for an exact match. Several masks map to the
// same character: 6, 7 and 9 each have two.
constexpr std::pair<SevenSegments, char> kDigitPatterns[] = {
    {kA | kB | kC | kD | kE | kF, '0'},
    {kB | kC, '1'},
    {kA | kB | kD | kE | kG, '2'},
    {kA | kB | kC | kD | kG, '3'},
    {kB | kC | kF | kG, '4'},
    {kA | kC | kD | kF | kG, '5'},
    {kA | kC | kD | kE | kF | kG, '6'},
    {kC | kD | kE | kF | kG, '6'},
    {kA | kB | kC, '7'},
    {kA | kB | kC | kF, '7'},
    {kA | kB | kC | kD | kE | kF | kG, '8'},
    {kA | kB | kC | kD | kF | kG, '9'},
    {kA | kB | kC | kF | kG, '9'},
    {kG, '-'}, // the middle bar alone: a minus, as before a negative exponent
};

// The bit of each icon in a digit's mask.
SevenSegments SegmentBit(LcdIcon icon) {
    switch (icon) {
    case LcdIcon::A:
        return kA;
    case LcdIcon::B:
        return kB;
    case LcdIcon::C:
        return kC;
    case LcdIcon::D:
        return kD;
    case LcdIcon::E:
        return kE;
    case LcdIcon::F:
        return kF;
    case LcdIcon::G:
        return kG;
    default:
        return 0;
    }
}

// Digit k owns columns 4 + 5k to 8 + 5k of rows 8 and 9.
int DigitOfColumn(int column) {
    // Column 14, for example, gives (14 - 4) / 5 = 2. The marks left of the digits sit in columns
    // below 4 and get -1, but their cases return before k is used.
    return column >= 4 ? (column - 4) / 5 : -1;
}

void DecodeIcon(DisplayContents& d, const LcdSegment& segment, int column) {
    const auto icon = static_cast<LcdIcon>(segment.bitmapId - kFirstIconBitmap);
    const int k = DigitOfColumn(column);
    switch (icon) {
    case LcdIcon::Larr:
        d.leftArrow = true;
        return;
    case LcdIcon::M:
        d.memory = true;
        return;
    case LcdIcon::Rarr:
        d.rightArrow = true;
        return;
    case LcdIcon::Line:
        d.minus = true;
        return;
    case LcdIcon::Err:
        d.error = true;
        return;
    case LcdIcon::Mdot:
        d.point[static_cast<std::size_t>(k)] = true;
        return;
    case LcdIcon::Tdot:
        d.raisedPoint[static_cast<std::size_t>(k)] = true;
        return;
    default:
        // A through G: each lit icon ORs in its own bit, so the mask builds up across rows 8 and 9
        // in any order.
        d.segments[static_cast<std::size_t>(k)] |= SegmentBit(icon);
        return;
    }
}

} // namespace

char DecodeSevenSegments(SevenSegments segments) {
    if (segments == 0) {
        return ' ';
    }
    for (const auto& [pattern, digit] : kDigitPatterns) {
        if (pattern == segments) {
            return digit;
        }
    }
    return '?';
}

DisplayContents DecodeDisplay(const std::bitset<kLcdSegments>& lit) {
    DisplayContents d;
    const std::array<LcdSegment, kLcdSegments>& table = LcdSegmentTable();
    for (int row = 0; row < kLcdRows; ++row) {
        for (int column = 0; column < kLcdColumns; ++column) {
            const auto index = static_cast<std::size_t>(SegmentIndex(row, column));
            const LcdSegment& segment = table[index];
            if (!segment.present || !lit[index]) {
                continue;
            }
            if (segment.bitmapId == kDotBitmap) {
                d.dots[static_cast<std::size_t>(row)].set(static_cast<std::size_t>(column));
            } else {
                DecodeIcon(d, segment, column);
            }
        }
    }
    for (std::size_t k = 0; k < kDigitCount; ++k) {
        d.digits[k] = DecodeSevenSegments(d.segments[k]);
    }
    return d;
}

std::string FormatDisplayText(const DisplayContents& display) {
    std::string text;
    for (const std::bitset<kLcdColumns>& row : display.dots) {
        for (std::size_t c = 0; c < kLcdColumns; ++c) {
            // A space before columns 5, 10, ..., 55 splits each row into the 12 characters of five
            // dots.
            if (c != 0 && c % kDotsPerCharacter == 0) {
                text += ' ';
            }
            text += row[c] ? '#' : '.';
        }
        text += '\n';
    }

    std::string indicators;
    for (const auto& [on, name] :
         {std::pair{display.leftArrow, "larr"}, std::pair{display.memory, "m"},
          std::pair{display.rightArrow, "rarr"}}) {
        if (on) {
            // The separator goes only between names: with the left and right arrows lit, the line
            // reads "larr rarr".
            indicators += indicators.empty() ? "" : " ";
            indicators += name;
        }
    }
    text += "indicators: " + (indicators.empty() ? std::string("-") : indicators) + "\n";

    text += "digits: |";
    text += display.memory ? 'M' : ' ';
    text += display.error ? 'E' : ' ';
    text += display.minus ? '-' : ' ';
    for (std::size_t k = 0; k < kDigitCount; ++k) {
        text += display.digits[k];
        if (display.point[k]) {
            text += '.';
        }
        if (display.raisedPoint[k]) {
            text += '\'';
        }
    }
    text += "|\n";
    return text;
}

} // namespace tq580
