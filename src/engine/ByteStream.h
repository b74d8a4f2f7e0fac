// Little-endian fixed-width fields, written and read one by one: the snapshot file's byte
// order does not depend on the host, and nothing is copied as a struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) { Unsigned(v, 2); }
    void U32(std::uint32_t v) { Unsigned(v, 4); }
    void U64(std::uint64_t v) { Unsigned(v, 8); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // A length (u32) and the characters.
    void Text(std::string_view text);
    void Raw(std::span<const std::uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    std::size_t Size() const { return bytes_.size(); }
    // Overwrites a u32 written earlier at `offset` (a section length known only at its end).
    void PatchU32(std::size_t offset, std::uint32_t v);
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    void Unsigned(std::uint64_t v, int width);
    std::vector<std::uint8_t> bytes_;
};

// Reads fields from a byte range. A read past the end returns 0 and marks the reader failed;
// every later read fails too, so a caller checks Ok() once after a group of reads.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // A length (u32, at most maxLength) and the characters; empty and failed when longer.
    std::string Text(std::size_t maxLength);
    // The next n bytes; an empty span and failed when fewer remain.
    std::span<const std::uint8_t> Raw(std::size_t n);

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    std::size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    std::size_t Position() const { return pos_; }

private:
    std::uint64_t Unsigned(int width);
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// FNV-1a, 64 bits: the file's checksum and the program memory's identity.
class Fnv1a64 {
public:
    void Add(std::span<const std::uint8_t> data) {
        for (const std::uint8_t b : data) {
            Add(b);
        }
    }
    void Add(std::uint8_t b) { hash_ = (hash_ ^ b) * 0x100000001B3ull; }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

} // namespace tq580
