#include "keypad/Keypad.h"

#include <cctype>

namespace tq580 {
namespace {

constexpr std::array<Key, kKeyCount> kKeys = {{
    {"left", {16, 2, 58, 3}}, {"right", {16, 3, 58, 0}}, {"del", {16, 2, 57, 3}},
    {"M+", {16, 0, 58, 2}},   {"M-", {16, 0, 58, 1}},    {"MR", {16, 2, 58, 4}},
    {"MC", {16, 3, 58, 4}},   {"=", {16, 3, 57, 4}},     {"(", {16, 0, 57, 7}},
    {")", {16, 0, 58, 0}},    {"sqrt", {16, 2, 57, 6}},  {"X^2", {16, 2, 58, 0}},
    {"/R", {16, 3, 58, 2}},   {"7", {16, 2, 57, 0}},     {"8", {16, 2, 57, 1}},
    {"9", {16, 2, 57, 2}},    {"%", {16, 3, 58, 1}},     {"CE", {16, 1, 58, 4}},
    {"4", {16, 1, 57, 0}},    {"5", {16, 1, 57, 1}},     {"6", {16, 1, 57, 2}},
    {"x", {16, 1, 57, 3}},    {"/", {16, 1, 57, 4}},     {"1", {16, 0, 57, 0}},
    {"2", {16, 0, 57, 1}},    {"3", {16, 0, 57, 2}},     {"+", {16, 0, 57, 3}},
    {"-", {16, 0, 57, 4}},    {"0", {16, 3, 57, 0}},     {".", {16, 3, 57, 1}},
    {"(-)", {16, 1, 57, 5}},  {"on", {0, 0, 0, 0}},
}};

constexpr std::string_view kCaptionList =
    "left right del M+ M- MR MC = ( ) sqrt X^2 /R 7 8 9 % CE 4 5 6 x / 1 2 3 + - 0 . (-) on";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

const std::array<Key, kKeyCount>& Keypad() {
    return kKeys;
}

std::optional<int> KeyByCaption(std::string_view caption) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (kKeys[static_cast<std::size_t>(k)].caption == caption) {
            return k;
        }
    }
    // No two captions differ in letter case only, so this match is unique.
    for (int k = 0; k < kKeyCount; ++k) {
        if (EqualIgnoringCase(kKeys[static_cast<std::size_t>(k)].caption, caption)) {
            return k;
        }
    }
    return std::nullopt;
}

std::string_view KeyCaptionList() {
    return kCaptionList;
}

} // namespace tq580
