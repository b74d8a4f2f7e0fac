/*
 * Holds the calculator's fixed key table and looks keys up by caption. Keypad hands out the table
 * itself by reference. KeyByCaption turns a caption into an index into that table. KeyCaptionList
 * returns a prepared string of every caption for messages.
 */
#include "keypad/Keypad.h"

#include <cctype>

namespace tq580 {
namespace {

// The row order is the key index, so "on" must stay last at 31 to match kOnKey; its pin row is all
// zeros.
constexpr std::array<Key, kKeyCount> kKeys = {{
    {"left", {16, 2, 58, 3}, "_btn_left"}, {"right", {16, 3, 58, 0}, "_btn_right"},
    {"del", {16, 2, 57, 3}, "_btn_del"},   {"M+", {16, 0, 58, 2}, "_btn_madd"},
    {"M-", {16, 0, 58, 1}, "_btn_msub"},   {"MR", {16, 2, 58, 4}, "_btn_mr"},
    {"MC", {16, 3, 58, 4}, "_btn_mc"},     {"=", {16, 3, 57, 4}, "_btn_equ"},
    {"(", {16, 0, 57, 7}, "_btn_lpar"},    {")", {16, 0, 58, 0}, "_btn_rpar"},
    {"sqrt", {16, 2, 57, 6}, "_btn_sqrt"}, {"X^2", {16, 2, 58, 0}, "_btn_square"},
    {"/R", {16, 3, 58, 2}, "_btn_divr"},   {"7", {16, 2, 57, 0}, "_btn_7"},
    {"8", {16, 2, 57, 1}, "_btn_8"},       {"9", {16, 2, 57, 2}, "_btn_9"},
    {"%", {16, 3, 58, 1}, "_btn_percent"}, {"CE", {16, 1, 58, 4}, "_btn_cec"},
    {"4", {16, 1, 57, 0}, "_btn_4"},       {"5", {16, 1, 57, 1}, "_btn_5"},
    {"6", {16, 1, 57, 2}, "_btn_6"},       {"x", {16, 1, 57, 3}, "_btn_mul"},
    {"/", {16, 1, 57, 4}, "_btn_div"},     {"1", {16, 0, 57, 0}, "_btn_1"},
    {"2", {16, 0, 57, 1}, "_btn_2"},       {"3", {16, 0, 57, 2}, "_btn_3"},
    {"+", {16, 0, 57, 3}, "_btn_add"},     {"-", {16, 0, 57, 4}, "_btn_sub"},
    {"0", {16, 3, 57, 0}, "_btn_0"},       {".", {16, 3, 57, 1}, "_btn_dot"},
    {"(-)", {16, 1, 57, 5}, "_btn_neg"},   {"on", {0, 0, 0, 0}, "_btn_on"},
}};

// This list is written out by hand, not built from kKeys, so it has to be kept in the same order
// as the table when a key is added or moved.
constexpr std::string_view kCaptionList =
    "left right del M+ M- MR MC = ( ) sqrt X^2 /R 7 8 9 % CE 4 5 6 x / 1 2 3 + - 0 . (-) on";

// The sizes are compared first so the loop never reads past the shorter string. Each char is cast
// to unsigned char before std::tolower, because a negative char value is undefined for it.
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

// The exact pass runs first, so an exact caption wins over a case-only match. For example, "X"
// misses exactly ("X^2" is longer) and then matches "x" at index 21 on the second pass. An empty
// or unknown caption gives nullopt.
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
