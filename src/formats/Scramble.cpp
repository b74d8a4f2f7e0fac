/*
 * Holds the build's scramble key and applies it by XOR, cycling through the key from a given file
 * offset.
 */
#include "formats/Scramble.h"

#include "tq580/ScrambleKey.h"

namespace tq580 {

const ScrambleKey& BuildScrambleKey() {
    return kScrambleKey;
}

void Scramble(std::span<std::uint8_t> bytes, const ScrambleKey& key, std::size_t offset) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Position offset + i in the file picks the key byte, so a slice from the middle of a file
        // is scrambled the same as the whole file.
        bytes[i] ^= key[(offset + i) % key.size()];
    }
}

} // namespace tq580
