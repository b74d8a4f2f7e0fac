/*
 * Writes and reads the little-endian fields. The writer appends to its byte vector. The reader
 * walks a span with a position and a failure flag that stays cleared once cleared.
 */
#include "engine/ByteStream.h"

namespace tq580 {

void ByteWriter::Unsigned(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
        // Low byte first: 0x1234 at width 2 becomes 0x34, 0x12.
        bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void ByteWriter::Text(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Precondition: offset + 4 must not exceed Size(), since the bytes are indexed without a check.
void ByteWriter::PatchU32(std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes_[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint64_t ByteReader::Unsigned(int width) {
    const std::span<const std::uint8_t> field = Raw(static_cast<std::size_t>(width));
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        v |= std::uint64_t{field[i]} << (8 * i);
    }
    return v;
}

std::span<const std::uint8_t> ByteReader::Raw(std::size_t n) {
    // Comparing the remaining count, rather than computing pos_ + n, cannot overflow, since pos_
    // never passes the end.
    if (!ok_ || data_.size() - pos_ < n) {
        ok_ = false;
        return {};
    }
    const std::span<const std::uint8_t> field = data_.subspan(pos_, n);
    pos_ += n;
    return field;
}

std::string ByteReader::Text(std::size_t maxLength) {
    const std::uint32_t length = U32();
    if (length > maxLength) {
        ok_ = false;
        return {};
    }
    const std::span<const std::uint8_t> chars = Raw(length);
    return std::string(chars.begin(), chars.end());
}

} // namespace tq580
