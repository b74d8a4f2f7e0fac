// The login dialog and the three-attempt login, driven as a user would: the test types into the
// open dialog and presses its buttons, and answers the message boxes through the hook.

#include "WindowFixture.h"
#include "frontend/login/CPwdInput.h"
#include "tq580/BuiltinLogin.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <vector>

using namespace tq580;
using tq580::testing::g_shown;
using tq580::testing::RecordMessage;

namespace {

// Used both as the name passed to RunLogin and as the title and caption the tests expect, so a
// dialog or message showing any other text fails the comparisons.
const QString kAppName = QStringLiteral("TQ580_Emu");

// Keeps the order in which the hook recorded the messages, so comparing the result checks how many
// messages were shown and in what sequence.
QStringList ShownTexts() {
    QStringList texts;
    for (const ShownMessage& message : g_shown) {
        texts << message.text;
    }
    return texts;
}

// What the user does with one opening of the dialog.
struct Attempt {
    // The default is Ok, so an Attempt built with only a name and password presses the OK button.
    enum class Ending { Ok, CancelButton, Escape } ending = Ending::Ok;
    QString user;
    QString password;
};

Attempt Typed(const QString& user, const QString& password) {
    return {Attempt::Ending::Ok, user, password};
}

// Plays the attempts, one for each time the dialog opens, and records what each opening looked
// like.
class User : public QObject {
public:
    // The 1 ms timer only fires while an event loop runs. Each test creates its User before
    // calling RunLogin, so every dialog that call opens is answered from the loop that waits on
    // it.
    explicit User(std::deque<Attempt> attempts) : pending(std::move(attempts)) {
        connect(&poll, &QTimer::timeout, this, &User::ActOnOpenDialog);
        poll.start(1);
    }

    int openings = 0;
    bool alwaysOpenedEmpty = true;
    bool passwordHidden = true;
    QStringList titles;

private:
    void ActOnOpenDialog() {
        auto* dialog = qobject_cast<CPwdInput*>(QApplication::activeModalWidget());
        // Most ticks find no dialog, or one not yet shown, and do nothing. Once a button closes
        // the dialog, later ticks skip it until it opens again, so each opening is counted once.
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        // These are recorded before anything is typed, so alwaysOpenedEmpty reports whether each
        // opening starts with both fields blank, not what the previous attempt left in them.
        ++openings;
        titles << dialog->windowTitle();
        alwaysOpenedEmpty = alwaysOpenedEmpty && dialog->UserNameEdit()->text().isEmpty() &&
                            dialog->PasswordEdit()->text().isEmpty();
        passwordHidden =
            passwordHidden && dialog->PasswordEdit()->echoMode() == QLineEdit::Password;
        if (pending.empty()) {
            dialog->reject(); // more openings than the test planned: end the login
            return;
        }
        // The attempt is copied before pop_front, which destroys the front element.
        const Attempt attempt = pending.front();
        pending.pop_front();
        // keyClicks sends one key event per character, so the text reaches the fields the way
        // typing would.
        QTest::keyClicks(dialog->UserNameEdit(), attempt.user);
        QTest::keyClicks(dialog->PasswordEdit(), attempt.password);
        switch (attempt.ending) {
        case Attempt::Ending::Ok:
            dialog->OkButton()->click();
            break;
        case Attempt::Ending::CancelButton:
            dialog->CancelButton()->click();
            break;
        case Attempt::Ending::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        }
    }

    std::deque<Attempt> pending;
    // The timer is a member, so polling stops when the test's User goes out of scope at the end of
    // the test.
    QTimer poll;
};

// The pair the tests type against is "Operator" and "s3cret".
const ConfiguredLogin kConfigured{u"Operator", u"s3cret", true};

} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        g_shown.clear();
        // Every message box goes to RecordMessage, so no real box blocks the test, and g_shown
        // starts empty for each test.
        SetMessageHook(&RecordMessage);
    }
    void cleanup() { SetMessageHook(nullptr); }

    // Both the configured pair and the built-in pair must log in on the first opening.
    void matchingPairsLogInAtOnce_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("configured pair") << "Operator"
                                         << "s3cret";
        QTest::newRow("built-in pair")
            << QString::fromUtf8(kBuiltinUserName) << QString::fromUtf8(kBuiltinPassword);
    }
    void matchingPairsLogInAtOnce() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // The flag is cleared first, so the check after RunLogin proves that the login set it.
        g_bLoginOk = false;
        User typist({Typed(user, password)});
        QCOMPARE(RunLogin(nullptr, kAppName, kConfigured), LoginOutcome::LoggedIn);
        QVERIFY(g_bLoginOk);
        QCOMPARE(typist.openings, 1);
        QCOMPARE(typist.titles, QStringList{kAppName});
        QVERIFY(typist.passwordHidden);
        QVERIFY(g_shown.empty());
    }

    // Every row differs from an accepted pair in exactly one way: case, length by one character,
    // or mixing the built-in name with the configured password. Both-empty must also fail while
    // the configured pair is not empty.
    void wrongPairs_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("user name in other case") << "operator"
                                                 << "s3cret";
        QTest::newRow("password in other case") << "Operator"
                                                << "S3CRET";
        QTest::newRow("built-in name in other case")
            << QString::fromUtf8(kBuiltinUserName).toUpper() << QString::fromUtf8(kBuiltinPassword);
        QTest::newRow("password one character short") << "Operator"
                                                      << "s3cre";
        QTest::newRow("password one character long") << "Operator"
                                                     << "s3crett";
        QTest::newRow("built-in name, configured password")
            << QString::fromUtf8(kBuiltinUserName) << "s3cret";
        QTest::newRow("both empty") << ""
                                    << "";
    }
    // Each of these fails three times; the third failure closes with its own message only.
    void wrongPairs() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Exactly three attempts are planned. A fourth opening would be rejected by User and
        // counted, which fails the check for 3 openings.
        User typist({Typed(user, password), Typed(user, password), Typed(user, password)});
        QCOMPARE(RunLogin(nullptr, kAppName, kConfigured), LoginOutcome::Closing);
        QVERIFY(!g_bLoginOk);
        QCOMPARE(typist.openings, 3);
        QVERIFY(typist.alwaysOpenedEmpty);
        QCOMPARE(ShownTexts(), (QStringList{"User name or password incorrect!",
                                            "User name or password incorrect!",
                                            "Incorrect 3 times.Closing Emulator."}));
        // Every message, including the closing one, uses the application name as caption, a
        // warning icon and an OK button.
        for (const ShownMessage& message : g_shown) {
            QCOMPARE(message.caption, kAppName);
            QCOMPARE(message.style, unsigned{kMbIconWarning | kMbOk});
        }
    }

    void thirdAttemptCanStillSucceed() {
        // Two failures, then the configured pair: the login succeeds on the third opening, and no
        // message follows the success.
        User typist({Typed("x", "y"), Typed("Operator", "nope"), Typed("Operator", "s3cret")});
        QCOMPARE(RunLogin(nullptr, kAppName, kConfigured), LoginOutcome::LoggedIn);
        QCOMPARE(typist.openings, 3);
        QVERIFY(typist.alwaysOpenedEmpty);
        QCOMPARE(ShownTexts(), (QStringList{"User name or password incorrect!",
                                            "User name or password incorrect!"}));
    }

    void cancelling_data() {
        QTest::addColumn<int>("failuresFirst");
        // The ending is stored as an int because the column type must be known to Qt's meta-type
        // system. It is cast back to the enum when the attempts are built.
        QTest::addColumn<int>("ending");
        QTest::newRow("Cancel at once") << 0 << int(Attempt::Ending::CancelButton);
        QTest::newRow("Esc at once") << 0 << int(Attempt::Ending::Escape);
        QTest::newRow("Cancel after two failures") << 2 << int(Attempt::Ending::CancelButton);
    }
    // Cancelling ends the login without a message of its own, even with the right pair typed.
    void cancelling() {
        QFETCH(int, failuresFirst);
        QFETCH(int, ending);
        // For "Cancel after two failures" this gives two wrong OK attempts and then a cancel with
        // the right pair typed: 3 openings and 2 failure messages.
        std::deque<Attempt> attempts(static_cast<std::size_t>(failuresFirst),
                                     Typed("Operator", "wrong"));
        attempts.push_back({static_cast<Attempt::Ending>(ending), "Operator", "s3cret"});
        User typist(attempts);
        QCOMPARE(RunLogin(nullptr, kAppName, kConfigured), LoginOutcome::Closing);
        QVERIFY(!g_bLoginOk);
        QCOMPARE(typist.openings, failuresFirst + 1);
        QCOMPARE(ShownTexts(),
                 QStringList(failuresFirst, QStringLiteral("User name or password incorrect!")));
    }

    // A configuration with an empty name and password lets empty fields in.
    void emptyConfiguredPairAcceptsEmptyFields() {
        User typist({Typed("", "")});
        QCOMPARE(RunLogin(nullptr, kAppName, ConfiguredLogin{u"", u"", true}),
                 LoginOutcome::LoggedIn);
    }

    void loginStartsLoggedOut() {
        // The flag is set first, so the check after RunLogin shows that a cancelled login clears
        // it and never leaves an earlier success standing.
        g_bLoginOk = true;
        User typist({{Attempt::Ending::CancelButton, "", ""}});
        QCOMPARE(RunLogin(nullptr, kAppName, kConfigured), LoginOutcome::Closing);
        QVERIFY(!g_bLoginOk);
    }

    // The rows expect an exact, case-sensitive comparison of every UTF-16 unit, including the
    // length.
    void sameCredential_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << "abc"
                               << "abc" << true;
        QTest::newRow("both empty") << ""
                                    << "" << true;
        QTest::newRow("prefix") << "ab"
                                << "abc" << false;
        QTest::newRow("longer") << "abcd"
                                << "abc" << false;
        // The appended QChar(0) makes the typed string 4 characters long, so it must not match
        // "abc".
        QTest::newRow("trailing zero character") << QString("abc") + QChar(0) << "abc" << false;
        QTest::newRow("last character differs") << "abd"
                                                << "abc" << false;
        QTest::newRow("wide characters")
            << QString::fromUtf16(u"\u00E9\u4E2D") << QString::fromUtf16(u"\u00E9\u4E2D") << true;
        QTest::newRow("case") << "ABC"
                              << "abc" << false;
    }
    void sameCredential() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(bool, same);
        QCOMPARE(SameCredential(typed, expected), same);
    }
};

QTEST_MAIN(LoginTest)
#include "LoginTest.moc"
