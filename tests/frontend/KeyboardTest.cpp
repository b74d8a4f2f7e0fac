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

struct RecordingTarget : KeyboardTarget {
    std::vector<int> clicks;
    std::vector<char> commands;
    void ClickButton(int buttonId) override { clicks.push_back(buttonId); }
    void OnCopyDisplay() override { commands.push_back('C'); }
    void OnResetCommand() override { commands.push_back('R'); }
    void OnSaveDisplay() override { commands.push_back('S'); }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void KeyTable_data();
    void KeyTable();
    void CharacterTable();
    void FilterClicksOncePerKeyAndSwallowsRepeats();
    void ControlCommandsRunFromKeysOutsideTheTable();
    void DialogsOverTheWindowKeepTheirKeys();
};

void KeyboardTest::KeyTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("button"); // -1: not a calculator key
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << false << 1002;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true << false << 1002;
    QTest::newRow("Enter") << int(Qt::Key_Return) << false << false << 1007;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << false << 1017;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << false << 1000;
    QTest::newRow("Right") << int(Qt::Key_Right) << false << false << 1001;
    QTest::newRow("0") << int(Qt::Key_0) << false << false << 1028;
    QTest::newRow("Shift+0") << int(Qt::Key_0) << true << false << 1009;
    QTest::newRow("Shift+0 as ')'") << int(Qt::Key_ParenRight) << true << false << 1009;
    QTest::newRow("Shift+1 stays 1") << int(Qt::Key_1) << true << false << 1023;
    QTest::newRow("Shift+1 as '!'") << int(Qt::Key_Exclam) << true << false << 1023;
    QTest::newRow("Shift+7 as '&'") << int(Qt::Key_Ampersand) << true << false << 1013;
    QTest::newRow("5") << int(Qt::Key_5) << false << false << 1019;
    QTest::newRow("Shift+5") << int(Qt::Key_5) << true << false << 1016;
    QTest::newRow("Shift+5 as '%'") << int(Qt::Key_Percent) << true << false << 1016;
    QTest::newRow("8") << int(Qt::Key_8) << false << false << 1014;
    QTest::newRow("Shift+8 as '*'") << int(Qt::Key_Asterisk) << true << false << 1021;
    QTest::newRow("9") << int(Qt::Key_9) << false << false << 1015;
    QTest::newRow("Shift+9") << int(Qt::Key_9) << true << false << 1008;
    QTest::newRow("Shift+9 as '('") << int(Qt::Key_ParenLeft) << true << false << 1008;
    QTest::newRow("pad 5 with Shift") << int(Qt::Key_5) << true << true << 1019;
    QTest::newRow("pad 0") << int(Qt::Key_0) << false << true << 1028;
    QTest::newRow("pad *") << int(Qt::Key_Asterisk) << false << true << 1021;
    QTest::newRow("pad +") << int(Qt::Key_Plus) << false << true << 1026;
    QTest::newRow("pad -") << int(Qt::Key_Minus) << false << true << 1027;
    QTest::newRow("pad .") << int(Qt::Key_Period) << false << true << 1029;
    QTest::newRow("pad /") << int(Qt::Key_Slash) << false << true << 1022;
    QTest::newRow("pad Enter") << int(Qt::Key_Enter) << false << true << 1007;
    QTest::newRow(".") << int(Qt::Key_Period) << false << false << 1029;
    QTest::newRow("/") << int(Qt::Key_Slash) << false << false << 1022;
    QTest::newRow("=") << int(Qt::Key_Equal) << false << false << 1007;
    QTest::newRow("Shift+=") << int(Qt::Key_Equal) << true << false << 1026;
    QTest::newRow("Shift+= as '+'") << int(Qt::Key_Plus) << true << false << 1026;
    QTest::newRow("-") << int(Qt::Key_Minus) << false << false << 1030;
    QTest::newRow("Shift+-") << int(Qt::Key_Minus) << true << false << 1027;
    QTest::newRow("Shift+- as '_'") << int(Qt::Key_Underscore) << true << false << 1027;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false << false << -1;
    QTest::newRow("letter") << int(Qt::Key_A) << false << false << -1;
}

void KeyboardTest::KeyTable() {
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, keypad);
    QFETCH(int, button);
    QCOMPARE(ButtonForKey(KeyStroke{key, shift, keypad}).value_or(-1), button);
}

void KeyboardTest::CharacterTable() {
    const std::vector<std::pair<char, int>> cases = {
        {'(', 1008}, {')', 1009}, {'*', 1021}, {'+', 1026}, {'-', 1027},
        {'.', 1029}, {'/', 1022}, {'0', 1028}, {'1', 1023}, {'4', 1018},
        {'7', 1013}, {'9', 1015}, {'=', 1007}, {'a', -1},   {'%', -1}};
    for (const auto& [character, button] : cases) {
        QCOMPARE(ButtonForCharacter(QChar(character)).value_or(-1), button);
    }
}

void KeyboardTest::FilterClicksOncePerKeyAndSwallowsRepeats() {
    QWidget window;
    auto* child = new QLineEdit(&window);
    RecordingTarget target;
    KeyboardFilter filter(&window, &target);
    qApp->installEventFilter(&filter);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_9, Qt::ShiftModifier, QStringLiteral("("));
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
    for (QKeyEvent* event : {&copy, &heldCopy, &reset, &save, &plainC}) {
        QCoreApplication::sendEvent(&window, event);
    }
    qApp->removeEventFilter(&filter);
    QCOMPARE(target.commands, (std::vector<char>{'C', 'C', 'R', 'S'}));
    QVERIFY(target.clicks.empty());
}

void KeyboardTest::DialogsOverTheWindowKeepTheirKeys() {
    QWidget window;
    QLineEdit dialogField; // a separate top-level window, as a dialog is
    RecordingTarget target;
    KeyboardFilter filter(&window, &target);
    qApp->installEventFilter(&filter);
    QTest::keyClicks(&dialogField, QStringLiteral("12"));
    qApp->removeEventFilter(&filter);
    QCOMPARE(dialogField.text(), QStringLiteral("12"));
    QVERIFY(target.clicks.empty());
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
