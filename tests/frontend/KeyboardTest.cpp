// The PC keyboard: key and character tables, and the filter that clicks buttons, runs the Ctrl
// commands and swallows everything else, auto-repeats included.
#include "frontend/keys/KeyboardFilter.h"
#include "frontend/keys/KeyboardMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <vector>

using namespace tq580;

namespace {

// Records every button click by id and every command as a one-letter tag, each in call order.
// Tests can then compare the whole sequence the filter produced, repeats included. The letters are
// only test tags, matched in ControlCommandsRunFromKeysOutsideTheTable.
struct RecordingTarget : KeyboardTarget {
    std::vector<int> clicks;
    std::vector<char> commands;
    void ClickButton(int buttonId) override { clicks.push_back(buttonId); }
    void OnCopyDisplay() override { commands.push_back('C'); }
    void OnResetCommand() override { commands.push_back('R'); }
    void OnSaveDisplay() override { commands.push_back('S'); }
    void OnSaveState() override { commands.push_back('W'); }
    void OnLoadState() override { commands.push_back('L'); }
    void OnKeyLog() override { commands.push_back('K'); }
    void OnRecordDisplay() override { commands.push_back('V'); }
};

} // namespace

// Each slot that uses the filter installs it on the whole application and removes it before its
// checks, so no slot's filter sees another slot's events.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void KeyTable_data();
    void KeyTable();
    void UnshiftedCharacterIsAskedForOnlyWhenItDecides();
    void CharacterTable();
    void FilterClicksOncePerKeyAndSwallowsRepeats();
    void FilterReadsThePhysicalKeyWhileShiftIsHeld();
    void ControlCommandsRunFromKeysOutsideTheTable();
    void DialogsOverTheWindowKeepTheirKeys();
};

namespace {

// Expected button for a key-down that clicks nothing. Lookups return an optional, and
// value_or(kNothing) turns an empty result into this value so it can be compared.
constexpr int kNothing = -1;

// One key-down: the symbol Qt reports, Shift, the physical key (XKB keycode), what that key types
// without Shift on the layout, and the button it clicks.
void AddKey(const char* name, int key, bool shift, quint32 scanCode, const char* unshifted,
            int button) {
    // Values must follow the column order set in KeyTable_data: key, shift, keypad (always false
    // here), scanCode, unshifted, button.
    QTest::newRow(name) << key << shift << false << scanCode << QString::fromUtf8(unshifted)
                        << button;
}

// Keypad rows carry no unshifted character, so every pad key must resolve from the key symbol and
// the keypad flag alone, Shift or not.
void AddPadKey(const char* name, int key, bool shift, quint32 scanCode, int button) {
    QTest::newRow(name) << key << shift << true << scanCode << QString() << button;
}

// Only the first code point of the unshifted text is kept, as a char32_t, so a character such as
// "ß" or "à" stays one value. An empty string gives 0, which stands for no known character.
KeyStroke StrokeOf(int key, bool shift, bool keypad, quint32 scanCode, const QString& unshifted) {
    const QList<uint> codePoints = unshifted.toUcs4();
    const char32_t character = codePoints.isEmpty() ? 0 : char32_t(codePoints.front());
    return KeyStroke{key, shift, keypad, scanCode, character};
}

} // namespace

// Each row is one key-down and the button it must click. The same physical keycode appears under
// several layouts with different symbols, which checks that the symbol and the keycode are weighed
// together.
void KeyboardTest::KeyTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<QString>("unshifted");
    QTest::addColumn<int>("button");

    // Keys that do not depend on the layout.
    AddKey("Backspace", Qt::Key_Backspace, false, 22, "", 1002);
    // Shift+Delete clicks the same button as Backspace. Plain Delete has no row.
    AddKey("Shift+Delete", Qt::Key_Delete, true, 119, "", 1002);
    AddKey("Enter", Qt::Key_Return, false, 36, "", 1007);
    AddKey("Space", Qt::Key_Space, false, 65, " ", 1017);
    AddKey("Left", Qt::Key_Left, false, 113, "", 1000);
    AddKey("Right", Qt::Key_Right, false, 114, "", 1001);
    // Esc, letters (shifted or not) and Shift on its own click nothing.
    AddKey("Esc", Qt::Key_Escape, false, 9, "", kNothing);
    AddKey("letter", Qt::Key_A, false, 38, "a", kNothing);
    AddKey("Shift+letter", Qt::Key_A, true, 38, "a", kNothing);
    AddKey("Shift alone", Qt::Key_Shift, true, 50, "", kNothing);
    // Keycode 0 means no known physical key. With no unshifted character either, Shift+'>' clicks
    // nothing here, while the same symbol from keycode 60 clicks 1029 (the "US Shift+. '>'" row).
    AddKey("Shift+'>' from no known key", Qt::Key_Greater, true, 0, "", kNothing);
    // The pad 5 clicks 1019 even with Shift held, the same as the US digit 5.
    AddPadKey("pad 5 with Shift", Qt::Key_5, true, 84, 1019);
    AddPadKey("pad 0", Qt::Key_0, false, 90, 1028);
    AddPadKey("pad *", Qt::Key_Asterisk, false, 63, 1021);
    AddPadKey("pad +", Qt::Key_Plus, false, 86, 1026);
    AddPadKey("pad -", Qt::Key_Minus, false, 82, 1027);
    AddPadKey("pad .", Qt::Key_Period, false, 91, 1029);
    // The pad's decimal key is keycode 91 whether it types '.' or ','. Both give 1029.
    AddPadKey("pad , (decimal comma)", Qt::Key_Comma, false, 91, 1029);
    AddPadKey("pad /", Qt::Key_Slash, false, 106, 1022);
    AddPadKey("pad Enter", Qt::Key_Enter, false, 104, 1007);

    // US.
    AddKey("US 0", Qt::Key_0, false, 19, "0", 1028);
    // Plain digits go by their symbol. A shifted symbol with a button of its own wins over the
    // digit under it: Shift+5 '%' gives 1016, not the 1019 of "5".
    AddKey("US 5", Qt::Key_5, false, 14, "5", 1019);
    AddKey("US 9", Qt::Key_9, false, 18, "9", 1015);
    // Shifted digit-row symbols without a button of their own ('!', '$', '^', '&', '*') take the
    // button of the digit on that key. Shift+4 '$' gives 1018, as the character '4' does in
    // CharacterTable.
    AddKey("US Shift+0 ')'", Qt::Key_ParenRight, true, 19, "0", 1009);
    AddKey("US Shift+1 '!'", Qt::Key_Exclam, true, 10, "1", 1023);
    AddKey("US Shift+4 '$'", Qt::Key_Dollar, true, 13, "4", 1018);
    AddKey("US Shift+5 '%'", Qt::Key_Percent, true, 14, "5", 1016);
    AddKey("US Shift+6 '^'", Qt::Key_AsciiCircum, true, 15, "6", 1020);
    AddKey("US Shift+7 '&'", Qt::Key_Ampersand, true, 16, "7", 1013);
    AddKey("US Shift+8 '*'", Qt::Key_Asterisk, true, 17, "8", 1021);
    AddKey("US Shift+9 '('", Qt::Key_ParenLeft, true, 18, "9", 1008);
    AddKey("US .", Qt::Key_Period, false, 60, ".", 1029);
    // '>' has no button, so the key falls back to its unshifted '.' and clicks 1029. Shift+/ '?'
    // falls back to '/' for 1022 in the same way.
    AddKey("US Shift+. '>'", Qt::Key_Greater, true, 60, ".", 1029);
    AddKey("US /", Qt::Key_Slash, false, 61, "/", 1022);
    AddKey("US Shift+/ '?'", Qt::Key_Question, true, 61, "/", 1022);
    // The minus key clicks 1030 plain and 1027 with Shift. 1027 is also what the pad minus and the
    // character '-' give.
    AddKey("US -", Qt::Key_Minus, false, 20, "-", 1030);
    AddKey("US Shift+- '_'", Qt::Key_Underscore, true, 20, "-", 1027);
    AddKey("US =", Qt::Key_Equal, false, 21, "=", 1007);
    AddKey("US Shift+= '+'", Qt::Key_Plus, true, 21, "=", 1026);
    // Both the shifted symbols and the unshifted ',' and ';' mean nothing, so these keys click
    // nothing.
    AddKey("US Shift+, '<'", Qt::Key_Less, true, 59, ",", kNothing);
    AddKey("US Shift+; ':'", Qt::Key_Colon, true, 47, ";", kNothing);

    // German: Shift+digit types "!\"§$%&/()=", "+" and "-" have keys of their own.
    AddKey("DE Shift+3 '§'", Qt::Key_section, true, 12, "3", 1025);
    AddKey("DE Shift+5 '%'", Qt::Key_Percent, true, 14, "5", 1016);
    // German Shift+6 '&' clicks 1020, the digit of its key, while US Shift+7 '&' clicks 1013. The
    // same symbol depends on the key it came from.
    AddKey("DE Shift+6 '&'", Qt::Key_Ampersand, true, 15, "6", 1020);
    AddKey("DE Shift+7 '/'", Qt::Key_Slash, true, 16, "7", 1022);
    AddKey("DE Shift+8 '('", Qt::Key_ParenLeft, true, 17, "8", 1008);
    AddKey("DE Shift+9 ')'", Qt::Key_ParenRight, true, 18, "9", 1009);
    AddKey("DE Shift+0 '='", Qt::Key_Equal, true, 19, "0", 1007);
    AddKey("DE +", Qt::Key_Plus, false, 35, "+", 1026);
    AddKey("DE Shift++ '*'", Qt::Key_Asterisk, true, 35, "+", 1021);
    AddKey("DE .", Qt::Key_Period, false, 60, ".", 1029);
    AddKey("DE Shift+. ':'", Qt::Key_Colon, true, 60, ".", 1029);
    AddKey("DE -", Qt::Key_Minus, false, 61, "-", 1030);
    AddKey("DE Shift+- '_'", Qt::Key_Underscore, true, 61, "-", 1027);
    AddKey("DE Shift+ß '?'", Qt::Key_Question, true, 20, "ß", kNothing);
    AddKey("DE Shift+, ';'", Qt::Key_Semicolon, true, 59, ",", kNothing);
    // A dead key brings no unshifted character and clicks nothing.
    AddKey("DE Shift+dead acute", Qt::Key_Dead_Grave, true, 21, "", kNothing);
    // AltGr rows are unshifted, so the digit-row fallback does not apply, and '{', '}', '~' and
    // '@' click nothing.
    AddKey("DE AltGr+7 '{'", Qt::Key_BraceLeft, false, 16, "7", kNothing);
    AddKey("DE AltGr+0 '}'", Qt::Key_BraceRight, false, 19, "0", kNothing);
    AddKey("DE AltGr++ '~'", Qt::Key_AsciiTilde, false, 35, "+", kNothing);
    AddKey("DE AltGr+q '@'", Qt::Key_At, false, 24, "q", kNothing);

    // French: the digit row types "&é\"'(-è_çà" and the digits with Shift.
    AddKey("FR '&'", Qt::Key_Ampersand, false, 10, "&", kNothing);
    // The French digit row types symbols plain and digits with Shift. Shifted digits go by their
    // symbol; plain '&' and 'à' click nothing.
    AddKey("FR Shift+& '1'", Qt::Key_1, true, 10, "&", 1023);
    AddKey("FR '('", Qt::Key_ParenLeft, false, 14, "(", 1008);
    AddKey("FR Shift+( '5'", Qt::Key_5, true, 14, "(", 1019);
    AddKey("FR -", Qt::Key_Minus, false, 15, "-", 1030);
    AddKey("FR Shift+- '6'", Qt::Key_6, true, 15, "-", 1020);
    AddKey("FR 'à'", Qt::Key_Agrave, false, 19, "à", kNothing);
    AddKey("FR Shift+à '0'", Qt::Key_0, true, 19, "à", 1028);
    AddKey("FR ')'", Qt::Key_ParenRight, false, 20, ")", 1009);
    AddKey("FR Shift+) '°'", Qt::Key_degree, true, 20, ")", kNothing);
    AddKey("FR =", Qt::Key_Equal, false, 21, "=", 1007);
    AddKey("FR Shift+= '+'", Qt::Key_Plus, true, 21, "=", 1026);
    AddKey("FR *", Qt::Key_Asterisk, false, 51, "*", 1021);
    // Shifted French punctuation that types '.' or '/' clicks by that symbol, whatever the key
    // types without Shift.
    AddKey("FR Shift+; '.'", Qt::Key_Period, true, 59, ";", 1029);
    AddKey("FR Shift+: '/'", Qt::Key_Slash, true, 60, ":", 1022);
    AddKey("FR '!'", Qt::Key_Exclam, false, 61, "!", kNothing);
    AddKey("FR Shift+! '§'", Qt::Key_section, true, 61, "!", kNothing);
    AddKey("FR AltGr+à '@'", Qt::Key_At, false, 19, "à", kNothing);
    AddKey("FR AltGr+) ']'", Qt::Key_BracketRight, false, 20, ")", kNothing);
}

// First the lookup is checked with the layout's unshifted character. Then, whenever
// NeedsUnshiftedCharacter says the filter would not ask for it, the lookup is repeated with the
// character cleared. The result must not change, which proves that skipping the layout query loses
// nothing.
void KeyboardTest::KeyTable() {
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, keypad);
    QFETCH(quint32, scanCode);
    QFETCH(QString, unshifted);
    QFETCH(int, button);
    KeyStroke stroke = StrokeOf(key, shift, keypad, scanCode, unshifted);
    QCOMPARE(ButtonForKey(stroke).value_or(kNothing), button);
    // The filter looks the unshifted character up only when asked to; without it the button
    // must be the same.
    if (!NeedsUnshiftedCharacter(stroke)) {
        stroke.unshifted = 0;
        QCOMPARE(ButtonForKey(stroke).value_or(kNothing), button);
    }
}

// The character is asked for only on a shifted, non-keypad key with a known keycode, off the digit
// row, whose own symbol decides nothing. Shift+'>' at keycode 60 asks, and the same down at
// keycode 0 does not.
void KeyboardTest::UnshiftedCharacterIsAskedForOnlyWhenItDecides() {
    struct Case {
        const char* name;
        KeyStroke stroke;
        bool asks;
    };
    // The strokes leave the unshifted member out, so it is zero-initialised: no character is
    // supplied.
    const std::vector<Case> cases = {
        {"plain digit", {Qt::Key_5, false, false, 14}, false},
        {"plain symbol that means nothing", {Qt::Key_Less, false, false, 94}, false},
        {"shifted character that means something", {Qt::Key_ParenLeft, true, false, 17}, false},
        {"shifted digit-row key", {Qt::Key_Ampersand, true, false, 15}, false},
        {"shifted numeric pad", {Qt::Key_Home, true, true, 79}, false},
        {"Shift itself", {Qt::Key_Shift, true, false, 50}, false},
        {"shifted key of no known code", {Qt::Key_Greater, true, false, 0}, false},
        {"shifted key whose character means nothing", {Qt::Key_Greater, true, false, 60}, true},
        {"shifted letter", {Qt::Key_A, true, false, 38}, true},
    };
    for (const Case& c : cases) {
        QVERIFY2(NeedsUnshiftedCharacter(c.stroke) == c.asks, c.name);
    }
}

// Typed characters map to buttons independently of keys. '-' gives 1027 here, while the US minus
// key gives 1030 through ButtonForKey.
void KeyboardTest::CharacterTable() {
    const std::vector<std::pair<char, int>> cases = {
        {'(', 1008}, {')', 1009}, {'*', 1021}, {'+', 1026}, {'-', 1027},
        {'.', 1029}, {'/', 1022}, {'0', 1028}, {'1', 1023}, {'4', 1018},
        {'7', 1013}, {'9', 1015}, {'=', 1007}, {'a', -1},   {'%', -1}};
    for (const auto& [character, button] : cases) {
        QCOMPARE(ButtonForCharacter(QChar(character)).value_or(-1), button);
    }
}

// Events go to a child of the watched window and pass through the application-wide filter.
// Auto-repeats (the final true) click nothing. Esc is swallowed without a click. The event with
// key 0 carries only the text "*", so its 1021 must come from the character.
void KeyboardTest::FilterClicksOncePerKeyAndSwallowsRepeats() {
    QWidget window;
    auto* child = new QLineEdit(&window);
    RecordingTarget target;
    KeyboardFilter filter(&window, &target);
    qApp->installEventFilter(&filter);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("("));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("*"));
    QCoreApplication::sendEvent(child, &down);
    QCoreApplication::sendEvent(child, &repeat);
    QCoreApplication::sendEvent(child, &repeat);
    QCoreApplication::sendEvent(child, &shifted);
    QCoreApplication::sendEvent(child, &escape);
    QCoreApplication::sendEvent(child, &typed);
    qApp->removeEventFilter(&filter);

    QCOMPARE(target.clicks, (std::vector<int>{1019, 1008, 1021}));
    QVERIFY(target.commands.empty());
    // Every key-down was swallowed: none reached the field.
    QVERIFY(child->text().isEmpty());
}

// Key-downs as the X server sends them: with the keycode and the X modifier state. Offscreen
// there is no X server to ask, so the US positions of ".", "/", "-" and "=" stand in.
void KeyboardTest::FilterReadsThePhysicalKeyWhileShiftIsHeld() {
    QWidget window;
    RecordingTarget target;
    KeyboardFilter filter(&window, &target);
    qApp->installEventFilter(&filter);
    // The native modifier state with the X Shift bit set is passed beside Qt::ShiftModifier, as a
    // real X key-down would carry it.
    constexpr quint32 kXShiftState = 1;
    struct Down {
        int key;
        quint32 scanCode;
        quint32 keysym;
        const char* text;
    };
    // Six downs give five clicks: US Shift+',' at keycode 59 falls back to ',' and clicks nothing.
    // German Shift+0 '=' gives 1007 by its symbol, and '&' gives the 1020 of its digit.
    const std::vector<Down> downs = {
        {Qt::Key_Ampersand, 15, 0x26, "&"},  // German Shift+6: 6
        {Qt::Key_Greater, 60, 0x3e, ">"},    // US Shift+".": "."
        {Qt::Key_Underscore, 20, 0x5f, "_"}, // US Shift+"-": minus
        {Qt::Key_Less, 59, 0x3c, "<"},       // US Shift+",": nothing
        {Qt::Key_Equal, 19, 0x3d, "="},      // German Shift+0: "="
        {Qt::Key_ParenLeft, 17, 0x28, "("},  // German Shift+8: "("
    };
    for (const Down& d : downs) {
        QKeyEvent event(QEvent::KeyPress, d.key, Qt::ShiftModifier, d.scanCode, d.keysym,
                        kXShiftState, QString::fromLatin1(d.text));
        QCoreApplication::sendEvent(&window, &event);
    }
    qApp->removeEventFilter(&filter);
    QCOMPARE(target.clicks, (std::vector<int>{1020, 1029, 1027, 1007, 1008}));
    QVERIFY(target.commands.empty());
}

// A held Ctrl+C repeats the copy, but a held Ctrl+K is ignored so the toggle does not flicker.
// Plain 'c', Ctrl+O and Ctrl+Shift+K run nothing and click nothing.
void KeyboardTest::ControlCommandsRunFromKeysOutsideTheTable() {
    QWidget window;
    RecordingTarget target;
    KeyboardFilter filter(&window, &target);
    qApp->installEventFilter(&filter);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QKeyEvent heldCopy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(), true);
    QKeyEvent reset(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QKeyEvent plainC(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QKeyEvent saveState(QEvent::KeyPress, Qt::Key_S, ctrlShift);
    QKeyEvent loadState(QEvent::KeyPress, Qt::Key_O, ctrlShift);
    QKeyEvent ctrlO(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier); // no command
    // The key log's toggle: a held Ctrl+K does not flicker it, Ctrl+Shift+K is nothing.
    QKeyEvent keyLog(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QKeyEvent heldKeyLog(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QString(), true);
    QKeyEvent ctrlShiftK(QEvent::KeyPress, Qt::Key_K, ctrlShift);
    QKeyEvent record(QEvent::KeyPress, Qt::Key_R, ctrlShift);
    for (QKeyEvent* event : {&copy, &heldCopy, &reset, &save, &plainC, &saveState, &loadState,
                             &ctrlO, &keyLog, &heldKeyLog, &ctrlShiftK, &record}) {
        QCoreApplication::sendEvent(&window, event);
    }
    qApp->removeEventFilter(&filter);
    // In send order: copy, repeated copy, reset, save, then Ctrl+Shift+S, Ctrl+Shift+O, one
    // key-log toggle, and Ctrl+Shift+R.
    QCOMPARE(target.commands, (std::vector<char>{'C', 'C', 'R', 'S', 'W', 'L', 'K', 'V'}));
    QVERIFY(target.clicks.empty());
}

// The filter watches only the window it was given. Keys typed into another top-level widget must
// reach it untouched and click nothing.
void KeyboardTest::DialogsOverTheWindowKeepTheirKeys() {
    QWidget window;
    QLineEdit dialogField; // a separate top-level window, as a dialog is
    RecordingTarget target;
    KeyboardFilter filter(&window, &target);
    qApp->installEventFilter(&filter);
    // Sends a press and a release for each character to the field.
    QTest::keyClicks(&dialogField, QStringLiteral("12"));
    qApp->removeEventFilter(&filter);
    QCOMPARE(dialogField.text(), QStringLiteral("12"));
    QVERIFY(target.clicks.empty());
}

// A full application object is created here because the tests build widgets and send events to
// them.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
