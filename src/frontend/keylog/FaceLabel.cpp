#include "frontend/keylog/FaceLabel.h"

#include "keypad/Keypad.h"

#include <array>

namespace tq580 {
namespace {

// In key order, as the artwork draws them (assets/tools/make_faces.py), eight keys a row.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kFaceLabels = {
    "\u2190", "\u2192", "DEL", "M+", "M\u2212", "MR", "MC", "=",
    "(", ")", "\u221a", "x\u00b2", "\u00f7R", "7", "8", "9",
    "%", "CE", "4", "5", "6", "\u00d7", "\u00f7", "1",
    "2", "3", "+", "\u2212", "0", ".", "(\u2212)", "ON",
};
// clang-format on

} // namespace

std::string_view FaceLabel(int key) {
    if (key < 0 || key >= kKeyCount) {
        return {};
    }
    return kFaceLabels[static_cast<std::size_t>(key)];
}

} // namespace tq580
