// The PC keyboard's keys and characters as calculator buttons (control ids 1000..1031).
//
// A key is identified by the symbol Qt reports for it. Where the symbol depends on Shift (the
// main row's digits, "-" and "="), a platform may report either the plain symbol with Shift held
// or the shifted symbol itself; both lead to the same button, so the US layout behaves the same
// everywhere: Shift+9 is "(", Shift+0 is ")", Shift+5 is "%", Shift+8 is "x", Shift+"=" is "+"
// and the plain "-" is the sign key "(-)".
#pragma once

#include <QChar>
#include <optional>

namespace tq580 {

inline constexpr int kFirstButtonId = 1000;

struct KeyStroke {
    int key = 0;         // Qt::Key
    bool shift = false;  // Shift held when the key went down
    bool keypad = false; // the key is on the numeric pad
};

// The button a key-down clicks, or none when the key is not one of the calculator's.
std::optional<int> ButtonForKey(const KeyStroke& stroke);

// The button a typed character clicks (characters that arrive without a key of their own, such
// as text from an input method), or none.
std::optional<int> ButtonForCharacter(QChar character);

} // namespace tq580
