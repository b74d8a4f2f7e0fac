// The display picture drawn without Qt: the background, the dots and the icons where the segment
// table puts them.
#include "display/DisplayPicture.h"

#include <gtest/gtest.h>

namespace tq580::test {
namespace {

// Pixels are 0xRRGGBB in the low 24 bits, so white is all three channels at full.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Lit builds the set of lit segments from indices, and an empty list means nothing is lit.
std::bitset<kLcdSegments> Lit(std::initializer_list<int> indices) {
    std::bitset<kLcdSegments> lit;
    for (const int i : indices) {
        lit.set(static_cast<std::size_t>(i));
    }
    return lit;
}

TEST(DisplayPicture, NothingLitIsTheWhiteBackground) {
    const RgbPicture picture = RenderDisplayPicture({});
    EXPECT_EQ(picture.width, 324);
    EXPECT_EQ(picture.height, 144);
    ASSERT_EQ(picture.pixels.size(), 324u * 144u);
    for (const std::uint32_t pixel : picture.pixels) {
        ASSERT_EQ(pixel, kWhite);
    }
}

// The dot fills x 50 to 53 and y 34 to 39, a block 4 wide and 6 tall. Every other pixel must stay
// white.
TEST(DisplayPicture, DotIsItsBlackBlockAtItsPlace) {
    // Column 6 is the second character's second column: 22 + 4 × 6 + 4 = 50.
    const RgbPicture picture = RenderDisplayPicture(Lit({SegmentIndex(2, 6)}));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool inDot = x >= 50 && x < 54 && y >= 34 && y < 40;
            ASSERT_EQ(picture.At(x, y), inDot ? 0u : kWhite) << x << "," << y;
        }
    }
}

TEST(DisplayPicture, IconIsDrawnInsideItsBoxWithBlackAndGreyEdges) {
    // The top bar of digit 0 (row 8, column 7): icon "a", 19 × 6 at (29, 73).
    const auto& segment = LcdSegmentTable()[SegmentIndex(8, 7)];
    ASSERT_TRUE(segment.IsIcon(LcdIcon::A));
    const RgbPicture picture = RenderDisplayPicture(Lit({SegmentIndex(8, 7)}));
    int black = 0;
    int grey = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            // Every pixel outside the icon's 19 × 6 box at (29, 73) must be white. Inside the box,
            // black and grey pixels are counted.
            const bool inBox = x >= 29 && x < 29 + 19 && y >= 73 && y < 73 + 6;
            if (!inBox) {
                ASSERT_EQ(pixel, kWhite) << x << "," << y;
            }
            black += pixel == 0 ? 1 : 0;
            grey += pixel != 0 && pixel != kWhite ? 1 : 0;
            // Red must equal blue for every pixel, so the picture holds greys only.
            EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF) << "grey levels only";
        }
    }
    // The box is 19 wide, so more than 38 black pixels means more than two full rows' worth are
    // solid.
    EXPECT_GT(black, 19 * 2);
    EXPECT_GT(grey, 0) << "anti-aliased edges";
}

TEST(DisplayPicture, OverlappingSegmentsCombineDarkest) {
    const int dot = SegmentIndex(0, 0);
    const int icon = SegmentIndex(8, 7);
    const RgbPicture both = RenderDisplayPicture(Lit({dot, icon}));
    const RgbPicture dotOnly = RenderDisplayPicture(Lit({dot}));
    const RgbPicture iconOnly = RenderDisplayPicture(Lit({icon}));
    for (std::size_t i = 0; i < both.pixels.size(); ++i) {
        // A bitwise AND per pixel: where one picture is white, the other's pixel shows, and black
        // (0) wins against anything.
        ASSERT_EQ(both.pixels[i], dotOnly.pixels[i] & iconOnly.pixels[i]);
    }
}

} // namespace
} // namespace tq580::test
