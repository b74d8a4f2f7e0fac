// The XOR scramble of firmware images and the configuration file. Byte i of a file is XORed
// with byte (i mod 16) of the build's key; the routine is its own inverse.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tq580 {

using ScrambleKey = std::array<std::uint8_t, 16>;

// The key this build was configured with.
const ScrambleKey& BuildScrambleKey();

// Scrambles or descrambles `bytes` in place; `offset` is the file offset of bytes[0].
void Scramble(std::span<std::uint8_t> bytes, const ScrambleKey& key = BuildScrambleKey(),
              std::size_t offset = 0);

} // namespace tq580
