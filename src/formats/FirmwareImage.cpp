/*
 * Converts between firmware image bytes and 16-bit program words, and reads image files.
 * ReadImageContents reads at most kImageFileReadBytes of a regular file and descrambles that
 * prefix from file offset 0. It then packs the bytes low byte first into words and keeps the whole
 * file's word count. ReadImageFile reduces this to the words, or to nothing on any problem.
 */
#include "formats/FirmwareImage.h"

#include "formats/Scramble.h"

namespace tq580 {

std::vector<std::uint16_t> WordsFromBytes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The low byte comes first: bytes 0x34 0x12 become the word 0x1234.
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return words;
}

std::vector<std::uint8_t> BytesFromWords(std::span<const std::uint16_t> words) {
    std::vector<std::uint8_t> bytes(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

ImageFileContents ReadImageContents(const std::filesystem::path& path, bool scrambled) {
    // KeepPrefix keeps the first kImageFileReadBytes of a longer file, so an oversized image still
    // loads its first words.
    OutsideFile file = ReadOutsideFile(path, kImageFileReadBytes, BeyondLimit::KeepPrefix);
    ImageFileContents contents;
    contents.problem = file.problem;
    contents.systemError = file.systemError;
    if (!file.Read()) {
        return contents;
    }
    if (scrambled) {
        // The prefix starts at file offset 0, so the default offset lines the key up with the
        // file.
        Scramble(file.bytes);
    }
    contents.words = WordsFromBytes(file.bytes);
    // Uses the size of the whole file, so it can exceed words.size() when the file was cut off at
    // the read limit.
    contents.fileWords = file.size / 2;
    return contents;
}

std::optional<std::vector<std::uint16_t>> ReadImageFile(const std::filesystem::path& path,
                                                        bool scrambled) {
    ImageFileContents contents = ReadImageContents(path, scrambled);
    if (contents.problem != ImageFileProblem::None) {
        return std::nullopt;
    }
    return std::move(contents.words);
}

} // namespace tq580
