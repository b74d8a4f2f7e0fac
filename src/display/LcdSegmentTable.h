// The segments of the calculator's display: where each bit of the engine's LCD readout sits.
//
// The display is 10 rows by 60 columns of segment positions, the way the readout delivers them:
// rows 0-6 are a dot matrix of 12 characters of 5 by 7 dots, row 7 carries two indicators, and
// rows 8 and 9 carry ten seven-segment digits with their points, the minus line, the error mark
// and the right arrow. Positions are pixels of the unscaled 324 × 144 display image; drawing is
// left to the front panel.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tq580 {

inline constexpr int kLcdRows = 10;
inline constexpr int kLcdColumns = 60;
inline constexpr int kLcdSegments = kLcdRows * kLcdColumns;
inline constexpr int kDotMatrixRows = 7;
inline constexpr int kDotMatrixCharacters = 12;
inline constexpr int kDotsPerCharacter = 5;
inline constexpr int kDigitCount = 10;

// The images a segment is drawn with: a dot, or one of 14 icons (numbered in this order from
// kFirstIconBitmap on).
inline constexpr std::uint16_t kDotBitmap = 174;
inline constexpr std::uint16_t kFirstIconBitmap = 159;
enum class LcdIcon : std::uint8_t { A, B, C, D, E, F, G, Err, Larr, Line, M, Mdot, Rarr, Tdot };
inline constexpr int kLcdIconCount = 14;

// The icon's name as the artwork names it ("a", "mdot", ...).
std::string_view LcdIconName(LcdIcon icon);

struct LcdSegment {
    bool present = false;
    std::uint16_t bitmapId = 0; // kDotBitmap or an icon's bitmap; 0 where nothing is present
    std::int16_t x = 0;         // top-left of the image in the unscaled display image
    std::int16_t y = 0;

    bool IsIcon(LcdIcon icon) const {
        return present && bitmapId == kFirstIconBitmap + static_cast<std::uint16_t>(icon);
    }
};

constexpr int SegmentIndex(int row, int column) {
    return row * kLcdColumns + column;
}

// Index = row × 60 + column.
const std::array<LcdSegment, kLcdSegments>& LcdSegmentTable();

// The readout buffer's bit for a position: word c bit r for rows 0-7, word 64 + c bit 0 or 1
// for rows 8 and 9. Other words and bits belong to no segment.
struct ReadoutBit {
    std::size_t word;
    int bit;
};
constexpr ReadoutBit ReadoutBitOf(int row, int column) {
    if (row < 8) {
        return {static_cast<std::size_t>(column), row};
    }
    return {static_cast<std::size_t>(64 + column), row - 8};
}
inline constexpr std::size_t kReadoutWordsUsed = 64 + kLcdColumns;

// The segments a readout buffer lights: a bit per index, set only where a segment is present.
// Words missing from a short buffer read as 0.
std::bitset<kLcdSegments> LitSegments(std::span<const std::uint32_t> readout);

} // namespace tq580
