// The firmware image file: 16-bit program words, low byte first, word 0 at program address 0,
// no header, usually scrambled with the build's key.
#pragma once

#include "platform/OutsideFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tq580 {

inline constexpr char kImageFileName[] = "ZR907.sim";

// The words program memory holds (2 M). The loader copies the first kImageMaxWords words of an
// image and ignores the rest, so no more than kImageFileReadBytes is ever read from a file,
// however long it is.
inline constexpr std::uint32_t kImageMaxWords = 0x200000;
inline constexpr std::uint64_t kImageFileReadBytes = std::uint64_t{2} * kImageMaxWords;

// Words of an image held in memory: the word count is the byte count divided by two, rounded
// down (an odd last byte is ignored).
std::vector<std::uint16_t> WordsFromBytes(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> BytesFromWords(std::span<const std::uint16_t> words);

// What kept an image file from being read: an image is read as any outside file is.
using ImageFileProblem = FileProblem;

struct ImageFileContents {
    ImageFileProblem problem = ImageFileProblem::None;
    int systemError = 0; // the error number behind the problem, 0 when there is none
    // The words the loader can hold: the file's first kImageMaxWords words at most.
    std::vector<std::uint16_t> words;
    // The word count of the whole file, which may be more than words.size().
    std::uint64_t fileWords = 0;
};

// Reads and (unless `scrambled` is false) descrambles an image file: only regular files, and
// of those no more than kImageFileReadBytes.
ImageFileContents ReadImageContents(const std::filesystem::path& path, bool scrambled = true);

// The words of ReadImageContents, or nothing when the file cannot be read.
std::optional<std::vector<std::uint16_t>> ReadImageFile(const std::filesystem::path& path,
                                                        bool scrambled = true);

} // namespace tq580
