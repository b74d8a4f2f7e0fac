// The firmware image file: 16-bit program words, low byte first, word 0 at program address 0,
// no header, usually scrambled with the build's key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tq580 {

inline constexpr char kImageFileName[] = "ZR907.sim";

// Words of an image held in memory: the word count is the byte count divided by two, rounded
// down (an odd last byte is ignored).
std::vector<std::uint16_t> WordsFromBytes(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> BytesFromWords(std::span<const std::uint16_t> words);

// Reads and (unless `scrambled` is false) descrambles an image file. Empty when the file
// cannot be opened or read.
std::optional<std::vector<std::uint16_t>> ReadImageFile(const std::filesystem::path& path,
                                                        bool scrambled = true);

} // namespace tq580
