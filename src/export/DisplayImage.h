// The exported display image: the LCD panel's pixel array as a Qt image.
#pragma once

#include <QImage>
#include <cstdint>

namespace tq580 {

// Builds a w x h image from rows of 0x00RRGGBB values, top row first, as the LCD panel
// delivers them. The values go in unchanged apart from the unused top byte, which a 32-bit RGB
// image wants opaque. Empty when there are no pixels (w or h not positive, or no array).
QImage ImageFromPixels(const std::uint32_t* pixels, int width, int height);

} // namespace tq580
