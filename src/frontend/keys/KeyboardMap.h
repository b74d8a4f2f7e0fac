// The PC keyboard's keys and characters as calculator buttons (control ids 1000..1031).
//
// The key rows of the calculator's keyboard table were written for the US layout, where Shift+0,
// 5, 8, 9 and "=" type ")", "%", "*", "(" and "+". So that the same buttons are reached on other
// layouts, a main-block key is read in this order:
//   1. what the key typed, when that character means something on the calculator: a digit, "(",
//      ")", "*", "+", ".", "/", "%", "=" and "-" (the sign key "(-)" without Shift, minus with
//      it). German Shift+8 "(" is "(", German Shift+0 "=" is "=", US Shift+8 "*" is times;
//   2. otherwise, only while Shift is held, the physical key: a digit-row key is its digit
//      (German Shift+6 "&" is 6), and the key whose unshifted character is ".", "/", "-" or "="
//      is ".", "/", minus or plus (US Shift+"." ">" is ".", US Shift+"-" "_" is minus);
//   3. anything else clicks nothing.
// Backspace, Delete, Enter, Space, the arrows and the numeric pad do not depend on the layout.
#pragma once

#include <QChar>
#include <QtGlobal>
#include <optional>

namespace tq580 {

inline constexpr int kFirstButtonId = 1000;

struct KeyStroke {
    int key = 0;           // Qt::Key of what the key typed, Shift applied
    bool shift = false;    // Shift held when the key went down
    bool keypad = false;   // the key is on the numeric pad
    quint32 scanCode = 0;  // the physical key as an XKB keycode (10..19: the digit row); 0 unknown
    char32_t unshifted{0}; // what the physical key types without Shift on the current layout;
                           // 0 when unknown or not looked up
};

// The button a key-down clicks, or none when the key is not one of the calculator's.
std::optional<int> ButtonForKey(const KeyStroke& stroke);

// True when only the physical key's unshifted character can still tell the button, so the
// caller looks it up (a question to the window system) for these strokes alone. Without it the
// button is the same whatever `unshifted` holds.
bool NeedsUnshiftedCharacter(const KeyStroke& stroke);

// The button a typed character clicks (characters that arrive without a key of their own, such
// as text from an input method), or none.
std::optional<int> ButtonForCharacter(QChar character);

} // namespace tq580
