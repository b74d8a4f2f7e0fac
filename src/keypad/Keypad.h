// The calculator's 32 keys as the front panel numbers them: index 0..30 are keys of the key
// matrix, each the two pins it joins (the return line P0 bit, then scan register and bit);
// index 31 is "on", which never enters the matrix and restarts the engine instead.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tq580 {

inline constexpr int kKeyCount = 32;
inline constexpr int kOnKey = 31;
// The keys of the key matrix: all but "on". No more can be down on the chip at once.
inline constexpr int kMatrixKeyCount = kKeyCount - 1;

struct KeyRow {
    int regA;
    int bitA;
    int regB;
    int bitB;
};

struct Key {
    std::string_view caption;
    KeyRow row;                    // unused for "on"
    std::string_view artworkGroup; // the key's group in the faceplate artwork
};

const std::array<Key, kKeyCount>& Keypad();

// The key with this caption: an exact match first, then one that differs in letter case only.
std::optional<int> KeyByCaption(std::string_view caption);

// The captions in index order, separated by spaces (for messages).
std::string_view KeyCaptionList();

} // namespace tq580
