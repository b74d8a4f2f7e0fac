// A picture as plain pixels, for the code that draws and records the display without Qt.
#pragma once

#include <cstdint>
#include <vector>

namespace tq580 {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, width × height, rows top first

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool operator==(const RgbPicture&) const = default;
};

} // namespace tq580
