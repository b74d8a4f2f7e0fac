// The saved window state: the faceplate size, the "Copy with Frame" option, the colour and the
// zoom step survive from one run to the next in "state.ini" in the per-user folder. Despite its
// name the file is binary: exactly 1024 bytes, five little-endian 32-bit fields and zeros.
//
// This part has no Qt dependency, so that the parser can be fuzzed on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tq580 {

inline constexpr char kStateFileName[] = "state.ini";
inline constexpr std::size_t kStateFileBytes = 1024;
// The five fields; a shorter file holds no usable state.
inline constexpr std::size_t kStateFieldBytes = 20;

// The faceplate is 399 pixels wide at zoom 1; the zoom is stored only as the width it gave.
inline constexpr int kBaseFaceWidthForZoom = 399;
inline constexpr int kColorCount = 4;     // pink, blue, green, gray
inline constexpr int kZoomStepCount = 11; // zoom step indices 0..10

struct WindowState {
    std::int32_t faceWidth = 0;  // faceplate width in pixels at the saved zoom
    std::int32_t faceHeight = 0; // written for completeness, never read back
    bool copyFrame = true;       // "Copy with Frame"
    std::int32_t color = 3;      // 0 pink, 1 blue, 2 green, 3 gray
    std::int32_t zoomIndex = 5;  // index into the zoom steps
};

using StateFileBytes = std::array<std::uint8_t, kStateFileBytes>;

// The file's 1024 bytes: the fields at offsets 0, 4, 8, 12 and 16, zeros after them.
StateFileBytes EncodeStateFile(const WindowState& state);

// The state held in a file's bytes, or nothing when it must not be applied: fewer than 20 bytes,
// a colour outside 0..3, a zoom index outside 0..10, or a width of 0 or less (the colour and the
// zoom index select table entries). Bytes from offset 20 on are ignored. Any frame option other
// than 0 means on.
std::optional<WindowState> DecodeStateFile(std::span<const std::uint8_t> bytes);

// The zoom a saved width stands for: width / 399 in double precision (not exactly the step the
// width was made at, since the width was truncated).
double ZoomFromFaceWidth(std::int32_t faceWidth);

// Reads "state.ini" in `userDir`; nothing when the file is missing, unreadable or rejected by
// DecodeStateFile. At most the first 1024 bytes are read.
std::optional<WindowState> ReadStateFile(const std::filesystem::path& userDir);

// Writes "state.ini" in `userDir`, creating or truncating it. A symbolic link in the file's
// place is not followed, and only a regular file is written (a FIFO there cannot block). False
// when the file cannot be written; the caller reports nothing.
bool WriteStateFile(const std::filesystem::path& userDir, const WindowState& state);

} // namespace tq580
