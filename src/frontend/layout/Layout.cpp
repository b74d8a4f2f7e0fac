/*
 * Scales the front panel's zoom-1 geometry to a zoom factor. Thirty-two key rectangles and
 * fourteen icon sizes are looked up by index. Each coordinate then follows one of three rules:
 * rounding to nearest, truncation, or a +0.3 bias for icons at zoom 1 and above. The file also
 * maps mouse-wheel deltas to zoom-step indices and computes the keypad band's height.
 */
#include "frontend/layout/Layout.h"

#include <algorithm>

namespace tq580 {
namespace {

// The keys' hit areas over the painted faceplate at zoom 1, by key index.
constexpr std::array<QRect, 32> kButtonRects = {{
    {99, 299, 60, 28},  {173, 299, 60, 28}, {243, 299, 60, 28}, {25, 342, 60, 28},
    {99, 342, 60, 28},  {173, 342, 60, 28}, {243, 342, 60, 28}, {243, 591, 129, 39},
    {25, 386, 60, 28},  {99, 386, 60, 28},  {173, 386, 60, 28}, {243, 386, 60, 28},
    {313, 386, 60, 28}, {25, 432, 59, 39},  {99, 432, 59, 39},  {173, 432, 59, 39},
    {243, 432, 59, 39}, {313, 432, 59, 39}, {25, 485, 59, 39},  {99, 485, 59, 39},
    {173, 485, 59, 39}, {243, 485, 59, 39}, {313, 485, 59, 39}, {25, 539, 59, 39},
    {99, 539, 59, 39},  {173, 539, 59, 39}, {243, 539, 59, 39}, {313, 539, 59, 39},
    {25, 591, 59, 39},  {99, 591, 59, 39},  {173, 591, 59, 39}, {313, 342, 60, 28},
}};

// Icons a, b, c, d, e, f, g, err, larr, line, m, mdot, rarr, tdot at zoom 1.
constexpr std::array<QSize, 14> kIconSizes = {{
    {19, 6},
    {7, 26},
    {7, 30},
    {16, 7},
    {7, 23},
    {7, 24},
    {14, 6},
    {15, 21},
    {10, 10},
    {17, 6},
    {19, 21},
    {7, 6},
    {10, 10},
    {7, 9},
}};

// The cast truncates toward zero, which equals floor for the non-negative values used here, so
// adding 0.5 first rounds halves up.
int Truncate(double value) {
    return static_cast<int>(value);
}

} // namespace

// Example: 299 at zoom 1.4 is 418.6, plus 0.5 is 419.1, which gives 419.
int ScaleRound(int value, double zoom) {
    return Truncate(value * zoom + 0.5);
}

// Example at zoom 0.85: 399 × 0.85 = 339.15 → 339 and 670 × 0.85 = 569.5 → 569, where rounding
// would have given 570.
QSize FaceSizeAt(QSize baseFace, double zoom) {
    return {Truncate(baseFace.width() * zoom), Truncate(baseFace.height() * zoom)};
}

// Example at zoom 0.7: {38, 122, 324, 144} becomes {27, 85, 227, 101}.
QRect LcdRectAt(double zoom) {
    return {ScaleRound(kBaseLcdRect.x(), zoom), ScaleRound(kBaseLcdRect.y(), zoom),
            ScaleRound(kBaseLcdRect.width(), zoom), ScaleRound(kBaseLcdRect.height(), zoom)};
}

// The strip's top is the face's height, so it begins exactly at the faceplate's bottom edge.
QRect KeyLogRectAt(QSize face, double zoom) {
    return {0, face.height(), face.width(), ScaleRound(kBaseKeyLogHeight, zoom)};
}

QRect ButtonRect(int key) {
    // at() throws std::out_of_range for a key outside 0..31.
    return kButtonRects.at(static_cast<std::size_t>(key));
}

QRect ButtonRectAt(int key, double zoom) {
    const QRect r = ButtonRect(key);
    // Origin and size are rounded separately, so the right edge can differ by a pixel from
    // rounding x + width. At 0.75, {99, 299, 60, 28} becomes {74, 224, 45, 21}.
    return {ScaleRound(r.x(), zoom), ScaleRound(r.y(), zoom), ScaleRound(r.width(), zoom),
            ScaleRound(r.height(), zoom)};
}

QSize IconSize(int icon) {
    return kIconSizes.at(static_cast<std::size_t>(icon));
}

QSize IconSizeAt(int icon, double zoom) {
    const QSize s = IconSize(icon);
    // Example: icon a (19 × 6) at zoom 1.4 is 26.9 × 8.7 → 26 × 8. At 0.7 it is 13.3 × 4.2 → 13 ×
    // 4.
    const double round = zoom >= 1.0 ? 0.3 : 0.0;
    return {Truncate(s.width() * zoom + round), Truncate(s.height() * zoom + round)};
}

QPoint IconPositionAt(int x, int y, double zoom) {
    return {ScaleRound(x, zoom), ScaleRound(y, zoom)};
}

std::optional<int> WheelZoomIndex(int currentIndex, int delta) {
    // Example: delta -240 at index 5 gives -2 notches, so index 3. Delta 60 gives 0 notches, so
    // the current index comes back unchanged.
    const int notches = delta / 120; // truncated toward zero
    if (delta < 0) {
        if (currentIndex == 0) {
            return std::nullopt;
        }
        // Clamped at 0: delta -720 at index 2 gives index 0, not -4.
        return std::max(0, currentIndex + notches);
    }
    // Reached only for non-negative deltas. At the last step an upward turn is refused; otherwise
    // 600 at index 8 clamps 13 down to 10.
    if (delta == 0 || currentIndex == kLastZoomIndex) {
        return std::nullopt;
    }
    return std::min(kLastZoomIndex, currentIndex + notches);
}

int KeypadBandHeight(int displayBottom, int clientHeight) {
    // Counts both end rows: display bottom 265 and client height 670 give 670 − 275 + 1 = 396
    // rows.
    return clientHeight - (displayBottom + 10) + 1;
}

} // namespace tq580
