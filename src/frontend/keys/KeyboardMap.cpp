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

// The main row's digits: 0, 5, 8 and 9 have a second meaning with Shift.
std::optional<int> MainRowDigit(int key, bool shift) {
    if (shift) {
        switch (key) {
        case Qt::Key_0:
            return kCloseParen;
        case Qt::Key_5:
            return kPercent;
        case Qt::Key_8:
            return kTimes;
        case Qt::Key_9:
            return kOpenParen;
        default:
            break;
        }
    }
    return DigitButton(key);
}

// What the main row's digit keys produce with Shift on the US layout, as reported by platforms
// that give the shifted symbol.
std::optional<int> ShiftedDigitSymbol(int key) {
    switch (key) {
    case Qt::Key_ParenRight:
        return kCloseParen;
    case Qt::Key_Exclam:
        return kDigitButtons[1];
    case Qt::Key_At:
        return kDigitButtons[2];
    case Qt::Key_NumberSign:
        return kDigitButtons[3];
    case Qt::Key_Dollar:
        return kDigitButtons[4];
    case Qt::Key_Percent:
        return kPercent;
    case Qt::Key_AsciiCircum:
        return kDigitButtons[6];
    case Qt::Key_Ampersand:
        return kDigitButtons[7];
    case Qt::Key_Asterisk:
        return kTimes;
    case Qt::Key_ParenLeft:
        return kOpenParen;
    default:
        return std::nullopt;
    }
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
    switch (stroke.key) {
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
        break;
    }
    if (stroke.keypad) {
        return KeypadKey(stroke.key);
    }
    if (auto digit = MainRowDigit(stroke.key, stroke.shift)) {
        return digit;
    }
    if (auto symbol = ShiftedDigitSymbol(stroke.key)) {
        return symbol;
    }
    switch (stroke.key) {
    case Qt::Key_Period:
        return kPoint;
    case Qt::Key_Slash:
        return kDivide;
    case Qt::Key_Equal:
        return stroke.shift ? kPlus : kEquals;
    case Qt::Key_Plus: // Shift+"=" reported as its symbol
        return kPlus;
    case Qt::Key_Minus:
        return stroke.shift ? kMinus : kSign;
    case Qt::Key_Underscore: // Shift+"-" reported as its symbol
        return kMinus;
    default:
        return std::nullopt;
    }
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
