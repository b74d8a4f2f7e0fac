/*
 * Builds the display image in plain pixels. The background artwork is copied first. Then each lit
 * segment's bitmap from the segment table is ANDed in at its x, y: the dot bitmap for dot
 * segments, and the matching icon bitmap for icon segments.
 */
#include "display/DisplayPicture.h"

#include "DisplayArtwork.h"

#include <algorithm>

namespace tq580 {
namespace {

// Black segments on white: a bitwise AND of the pixel values, clipped to the picture.
void AndBlit(RgbPicture& target, const artwork::ArtworkBitmap& source, int left, int top) {
    // The loops cover only the overlap of the bitmap and the picture, so a bitmap placed partly
    // off the picture writes no pixel outside it. With left = -2 and a 4-wide bitmap, x runs from
    // 0 to 1 and reads source columns 2 and 3.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + source.width, target.width);
    const int y1 = std::min(top + source.height, target.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const auto from = static_cast<std::size_t>((y - top) * source.width + (x - left));
            target.pixels[static_cast<std::size_t>(y * target.width + x)] &= source.pixels[from];
        }
    }
}

bool IsIconBitmap(std::uint16_t bitmapId) {
    return bitmapId >= kFirstIconBitmap && bitmapId < kFirstIconBitmap + kLcdIconCount;
}

} // namespace

RgbPicture RenderDisplayPicture(const std::bitset<kLcdSegments>& lit) {
    const artwork::ArtworkBitmap& back = artwork::kBackground;
    RgbPicture picture{
        back.width, back.height,
        std::vector<std::uint32_t>(back.pixels, back.pixels + back.width * back.height)};
    const auto& table = LcdSegmentTable();
    // The dots first, then the icons over them, as the window draws.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const LcdSegment& seg = table[i];
        if (seg.present && lit[i] && !IsIconBitmap(seg.bitmapId)) {
            AndBlit(picture, artwork::kDot, seg.x, seg.y);
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const LcdSegment& seg = table[i];
        if (seg.present && lit[i] && IsIconBitmap(seg.bitmapId)) {
            AndBlit(picture, artwork::kIcons[seg.bitmapId - kFirstIconBitmap], seg.x, seg.y);
        }
    }
    return picture;
}

} // namespace tq580
