/*
 * Builds the segment table at compile time and answers questions about it: where each
 * row-and-column position is drawn and with which bitmap, the artwork name of each icon, and which
 * positions a readout buffer lights. Positions never placed keep the default entry with present
 * false, and LitSegments ignores their bits.
 */
#include "display/LcdSegmentTable.h"

namespace tq580 {
namespace {

constexpr std::uint16_t BitmapOf(LcdIcon icon) {
    return static_cast<std::uint16_t>(kFirstIconBitmap + static_cast<std::uint16_t>(icon));
}

constexpr void Place(std::array<LcdSegment, kLcdSegments>& table, int row, int column,
                     std::uint16_t bitmapId, int x, int y) {
    table[static_cast<std::size_t>(SegmentIndex(row, column))] = {
        true, bitmapId, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

constexpr void PlaceIcon(std::array<LcdSegment, kLcdSegments>& table, int row, int column,
                         LcdIcon icon, int x, int y) {
    Place(table, row, column, BitmapOf(icon), x, y);
}

// Dots are placed first, in rows 0-6, and icons only in rows 7-9, so no Place overwrites another.
constexpr std::array<LcdSegment, kLcdSegments> BuildTable() {
    std::array<LcdSegment, kLcdSegments> table{};
    // The dot matrix: dots of 4 by 6 pixels touch their neighbours, with a 4-pixel gap after
    // every fifth column between characters.
    for (int row = 0; row < kDotMatrixRows; ++row) {
        for (int c = 0; c < kLcdColumns; ++c) {
            // Column 5 starts the second character: x = 22 + 20 + 4 = 46, four pixels past the end
            // of column 4's dot at 38 + 4 = 42.
            Place(table, row, c, kDotBitmap, 22 + 4 * c + 4 * (c / kDotsPerCharacter),
                  22 + 6 * row);
        }
    }
    PlaceIcon(table, 7, 2, LcdIcon::Larr, 7, 54);
    PlaceIcon(table, 7, 5, LcdIcon::M, 3, 79);
    PlaceIcon(table, 8, 3, LcdIcon::Line, 3, 103);
    PlaceIcon(table, 8, 59, LcdIcon::Rarr, 312, 54);
    PlaceIcon(table, 9, 3, LcdIcon::Err, 3, 110);
    // Digit k takes five columns from 4 + 5k and sits 29 pixels right of digit k − 1. Only the
    // first seven digits have the raised point.
    for (int k = 0; k < kDigitCount; ++k) {
        // Digit 9 spans columns 49 to 53, so columns 54 to 58 stay empty in both rows.
        const int c = 4 + 5 * k;
        const int dx = 29 * k;
        PlaceIcon(table, 8, c, LcdIcon::E, 25 + dx, 104);
        PlaceIcon(table, 8, c + 1, LcdIcon::G, 30 + dx, 100);
        PlaceIcon(table, 8, c + 2, LcdIcon::F, 27 + dx, 78);
        PlaceIcon(table, 8, c + 3, LcdIcon::A, 29 + dx, 73);
        if (k <= 6) {
            PlaceIcon(table, 8, c + 4, LcdIcon::Tdot, 51 + dx, 70);
        }
        PlaceIcon(table, 9, c, LcdIcon::D, 25 + dx, 128);
        PlaceIcon(table, 9, c + 1, LcdIcon::C, 40 + dx, 104);
        PlaceIcon(table, 9, c + 2, LcdIcon::B, 42 + dx, 76);
        PlaceIcon(table, 9, c + 3, LcdIcon::Mdot, 47 + dx, 134);
    }
    return table;
}

constexpr std::array<LcdSegment, kLcdSegments> kTable = BuildTable();

// These follow the order of LcdIcon, so an icon's value indexes its name.
constexpr std::string_view kIconNames[kLcdIconCount] = {
    "a", "b", "c", "d", "e", "f", "g", "err", "larr", "line", "m", "mdot", "rarr", "tdot"};

} // namespace

std::string_view LcdIconName(LcdIcon icon) {
    const auto i = static_cast<std::size_t>(icon);
    // Any value past the last name gives an empty view.
    return i < kLcdIconCount ? kIconNames[i] : std::string_view();
}

const std::array<LcdSegment, kLcdSegments>& LcdSegmentTable() {
    return kTable;
}

std::bitset<kLcdSegments> LitSegments(std::span<const std::uint32_t> readout) {
    std::bitset<kLcdSegments> lit;
    for (int row = 0; row < kLcdRows; ++row) {
        for (int column = 0; column < kLcdColumns; ++column) {
            const auto index = static_cast<std::size_t>(SegmentIndex(row, column));
            const ReadoutBit at = ReadoutBitOf(row, column);
            // For example, row 9, column 10 is bit 1 of word 74, and row 2, column 10 is bit 2 of
            // word 10.
            if (kTable[index].present && at.word < readout.size() &&
                ((readout[at.word] >> at.bit) & 1u) != 0) {
                lit.set(index);
            }
        }
    }
    return lit;
}

} // namespace tq580
