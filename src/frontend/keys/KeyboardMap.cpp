#include "frontend/keys/KeyboardMap.h"

#include <Qt>
#include <array>

namespace tq580 {
namespace {

// Buttons of the digits 0..9.
constexpr std::array<int, 10> kDigitButtons = {1028, 1023, 1024, 1025, 1018,
                                               1019, 1020, 1013, 1014, 1015};

constexpr int kLeft = 1000;
constexpr int kRight = 1001;
constexpr int kDel = 1002;
constexpr int kPercent = 1016;
constexpr int kEquals = 1007;
constexpr int kOpenParen = 1008;
constexpr int kCloseParen = 1009;
constexpr int kClearEntry = 1017;
constexpr int kTimes = 1021;
constexpr int kDivide = 1022;
constexpr int kPlus = 1026;
constexpr int kMinus = 1027;
constexpr int kPoint = 1029;
constexpr int kSign = 1030;

std::optional<int> DigitButton(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return kDigitButtons[static_cast<std::size_t>(key - Qt::Key_0)];
    }
    return std::nullopt;
}

// Keys that are the same on every layout.
std::optional<int> LayoutFreeKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return kDel;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEquals;
    case Qt::Key_Space:
        return kClearEntry;
    case Qt::Key_Left:
        return kLeft;
    case Qt::Key_Right:
        return kRight;
    default:
        return std::nullopt;
    }
}

// A main-block key by the character it typed. "=" stays "=" with Shift: on layouts where it is
// Shift+0 (German) it must not become the US Shift+"=" plus.
std::optional<int> TypedCharacter(int key, bool shift) {
    if (auto digit = DigitButton(key)) {
        return digit;
    }
    switch (key) {
    case Qt::Key_ParenLeft:
        return kOpenParen;
    case Qt::Key_ParenRight:
        return kCloseParen;
    case Qt::Key_Asterisk:
        return kTimes;
    case Qt::Key_Plus:
        return kPlus;
    case Qt::Key_Period:
        return kPoint;
    case Qt::Key_Slash:
        return kDivide;
    case Qt::Key_Percent:
        return kPercent;
    case Qt::Key_Equal:
        return kEquals;
    case Qt::Key_Minus:
        return shift ? kMinus : kSign;
    default:
        return std::nullopt;
    }
}

// XKB keycodes 10..19 are the main row's 1..9 and 0 on every layout.
std::optional<int> DigitRowKey(quint32 scanCode) {
    constexpr quint32 kFirst = 10;
    constexpr quint32 kLast = 19;
    if (scanCode < kFirst || scanCode > kLast) {
        return std::nullopt;
    }
    return kDigitButtons[(scanCode - kFirst + 1) % 10];
}

// A shifted key by what it types without Shift: the US key rows give these keys the same button
// with Shift as without, except "=" whose Shift is plus.
std::optional<int> UnshiftedKeyWithShift(char32_t unshifted) {
    switch (unshifted) {
    case U'.':
        return kPoint;
    case U'/':
        return kDivide;
    case U'-':
        return kMinus;
    case U'=':
        return kPlus;
    default:
        return std::nullopt;
    }
}

// Qt's codes for characters lie below its codes for function, modifier and dead keys.
bool TypesACharacter(int key) {
    return key > 0 && key < Qt::Key_Escape;
}

std::optional<int> KeypadKey(int key) {
    if (auto digit = DigitButton(key)) {
        return digit;
    }
    switch (key) {
    case Qt::Key_Asterisk:
        return kTimes;
    case Qt::Key_Plus:
        return kPlus;
    case Qt::Key_Minus:
        return kMinus;
    case Qt::Key_Period:
    case Qt::Key_Comma: // the pad's decimal key where the decimal separator is a comma
        return kPoint;
    case Qt::Key_Slash:
        return kDivide;
    case Qt::Key_Enter:
        return kEquals;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<int> ButtonForKey(const KeyStroke& stroke) {
    if (auto button = LayoutFreeKey(stroke.key)) {
        return button;
    }
    if (stroke.keypad) {
        return KeypadKey(stroke.key);
    }
    if (auto button = TypedCharacter(stroke.key, stroke.shift)) {
        return button;
    }
    if (!stroke.shift) {
        return std::nullopt;
    }
    if (auto button = DigitRowKey(stroke.scanCode)) {
        return button;
    }
    if (!TypesACharacter(stroke.key)) {
        return std::nullopt;
    }
    return UnshiftedKeyWithShift(stroke.unshifted);
}

bool NeedsUnshiftedCharacter(const KeyStroke& stroke) {
    return stroke.shift && !stroke.keypad && stroke.scanCode != 0 && TypesACharacter(stroke.key) &&
           !LayoutFreeKey(stroke.key) && !TypedCharacter(stroke.key, stroke.shift) &&
           !DigitRowKey(stroke.scanCode);
}

std::optional<int> ButtonForCharacter(QChar character) {
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9') {
        return kDigitButtons[static_cast<std::size_t>(c - u'0')];
    }
    switch (c) {
    case u'(':
        return kOpenParen;
    case u')':
        return kCloseParen;
    case u'*':
        return kTimes;
    case u'+':
        return kPlus;
    case u'-':
        return kMinus;
    case u'.':
        return kPoint;
    case u'/':
        return kDivide;
    case u'=':
        return kEquals;
    default:
        return std::nullopt;
    }
}

} // namespace tq580
