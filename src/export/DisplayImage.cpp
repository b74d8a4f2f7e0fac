/*
 * Copies a panel's packed pixel rows into a Qt RGB32 image, row by row through scanLine, so the
 * image's own line layout is followed.
 */
#include "export/DisplayImage.h"

#include <cstring>

namespace tq580 {

QImage ImageFromPixels(const std::uint32_t* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    const auto rowLength = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * rowLength;
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (std::size_t x = 0; x < rowLength; ++x) {
            // Setting the top byte turns 0x00123456 into 0xFF123456.
            target[x] = source[x] | 0xFF000000u;
        }
    }
    return image;
}

} // namespace tq580
