/*
 * Converts between the image's low-byte-first byte form and program words, and loads an image
 * file: read whole, descrambled in place when asked, then paired into words.
 */
#include "engine/FirmwareImage.h"

#include "engine/Scramble.h"
#include "platform/Files.h"

namespace tq580 {

std::vector<std::uint16_t> WordsFromBytes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Bytes 0x34 then 0x12 give word 0x1234; the loop stops at half the byte count, so an odd
        // last byte is never read.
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

std::optional<std::vector<std::uint16_t>> ReadImageFile(const std::filesystem::path& path,
                                                        bool scrambled) {
    // A failed read returns empty before any descrambling.
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    if (scrambled) {
        Scramble(*bytes);
    }
    return WordsFromBytes(*bytes);
}

} // namespace tq580
