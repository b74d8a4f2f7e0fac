// The LCD segment table and how a readout buffer lights it.

#include "display/LcdSegmentTable.h"

#include <array>
#include <gtest/gtest.h>

namespace tq580 {
namespace {

const LcdSegment& At(int row, int column) {
    return LcdSegmentTable()[static_cast<std::size_t>(SegmentIndex(row, column))];
}

TEST(SegmentTable, PlacesDotsIconsAndDigitsAtTheirPositions) {
    const struct {
        int row, column;
        std::uint16_t bitmap;
        int x, y;
    } cases[] = {
        {0, 0, kDotBitmap, 22, 22},   {0, 4, kDotBitmap, 38, 22},
        {0, 5, kDotBitmap, 46, 22},                       // a 4-pixel gap between characters
        {6, 59, kDotBitmap, 302, 58}, {7, 2, 167, 7, 54}, // larr
        {7, 5, 169, 3, 79},                               // m
        {8, 3, 168, 3, 103},                              // line
        {8, 59, 171, 312, 54},                            // rarr
        {9, 3, 166, 3, 110},                              // err
        {8, 4, 163, 25, 104},                             // digit 0: e, g, f, a, tdot
        {8, 5, 165, 30, 100},         {8, 6, 164, 27, 78},
        {8, 7, 159, 29, 73},          {8, 8, 172, 51, 70},
        {9, 4, 162, 25, 128}, // digit 0: d, c, b, mdot
        {9, 5, 161, 40, 104},         {9, 6, 160, 42, 76},
        {9, 7, 170, 47, 134},         {8, 38, 172, 225, 70}, // digit 6's raised point, the last one
        {9, 51, 160, 303, 76},                               // digit 9: b
        {9, 52, 170, 308, 134},                              // digit 9: mdot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        const LcdSegment& s = At(c.row, c.column);
        EXPECT_TRUE(s.present);
        EXPECT_EQ(s.bitmapId, c.bitmap);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
    }
    EXPECT_TRUE(At(8, 59).IsIcon(LcdIcon::Rarr));
    EXPECT_EQ(LcdIconName(LcdIcon::Mdot), "mdot");
}

TEST(SegmentTable, PositionsWithoutASegmentAreAbsent) {
    for (const auto& [row, column] : {std::pair{7, 0},
                                      {7, 3},
                                      {7, 59},
                                      {8, 0},
                                      {8, 2},
                                      {8, 43},
                                      {8, 48},
                                      {8, 53},
                                      {8, 58},
                                      {9, 2},
                                      {9, 8},
                                      {9, 53},
                                      {9, 59}}) {
        const LcdSegment& s = At(row, column);
        EXPECT_FALSE(s.present) << row << "," << column;
        EXPECT_EQ(s.bitmapId, 0) << row << "," << column;
    }
    int present = 0;
    for (const LcdSegment& s : LcdSegmentTable()) {
        present += s.present ? 1 : 0;
    }
    // 420 dots, 5 marks, 10 digits of 8 icons, 7 raised points.
    EXPECT_EQ(present, 420 + 5 + 80 + 7);
}

TEST(SegmentTable, ReadoutBitsLightOnlyPresentSegments) {
    std::array<std::uint32_t, 160> readout{};
    readout[0] = 0xFF;        // rows 0-6 of column 0; row 7 column 0 is absent
    readout[64 + 4] = 0x1;    // row 8 column 4: digit 0's e
    readout[64 + 43] = 0x2;   // row 9 column 43: absent
    readout[60] = 0xFFFFFFFF; // words 60-63 belong to no segment
    readout[63] = 0xFFFFFFFF;
    readout[2] = 0x80; // row 7 column 2: larr
    const std::bitset<kLcdSegments> lit = LitSegments(readout);
    EXPECT_EQ(lit.count(), 9u);
    for (int row = 0; row < 7; ++row) {
        EXPECT_TRUE(lit[static_cast<std::size_t>(SegmentIndex(row, 0))]) << row;
    }
    EXPECT_TRUE(lit[static_cast<std::size_t>(SegmentIndex(8, 4))]);
    EXPECT_TRUE(lit[static_cast<std::size_t>(SegmentIndex(7, 2))]);

    // A buffer that ends early reads as zeros beyond its end.
    EXPECT_EQ(LitSegments(std::span(readout).first(64)).count(), 8u);
}

} // namespace
} // namespace tq580
