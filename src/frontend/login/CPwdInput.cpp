/*
 * A modal login dialog with user-name and password fields, laid out in dialog units derived from
 * the font. OK runs CheckLogin, which compares the typed pair against a built-in pair and a
 * configured pair, sets g_bLoginOk on a match, and accepts the dialog either way. RunLogin clears
 * the flag and shows the dialog up to three times. It warns after each of the first two failures
 * and shows a closing message after the third. Cancelling or closing the dialog at any point gives
 * Closing.
 */
#include "frontend/login/CPwdInput.h"

#include "tq580/BuiltinLogin.h"
#include "ui/MessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <algorithm>

namespace tq580 {
namespace {

// The dialog is laid out in dialog units: a quarter of the font's average character width
// across, an eighth of its height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics) {
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The 52 letters' advance divided by 26 is twice the average width; adding 1 and halving
        // rounds it. Example: an advance of 364 gives (14 + 1) / 2 = 7.
        baseX = std::max(1, (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2);
        baseY = std::max(1, metrics.height());
    }
    // Integer division truncates: 246 units at baseX 7 give 1722 / 4 = 430 pixels.
    int X(int units) const { return units * baseX / 4; }
    // Example: 120 units with a font 16 pixels high give 240 pixels.
    int Y(int units) const { return units * baseY / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }

private:
    int baseX = 1;
    int baseY = 1;
};

// A single-line edit hands over only its first line.
QString FirstLine(const QLineEdit* edit) {
    // Text before the first '\n'; text without a newline comes back whole.
    return edit->text().section(QLatin1Char('\n'), 0, 0);
}

} // namespace

bool SameCredential(const QString& typed, const QString& expected) {
    // Every character is looked at, so the time does not tell how much of a guess was right.
    const qsizetype length = std::max(typed.size(), expected.size());
    // A length mismatch alone fails the check: "ab" against "ab\0" XORs to 0 at index 2, yet the
    // flag is already 1.
    unsigned difference = typed.size() == expected.size() ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        // The shorter string is padded with '\0' so the loop always runs over the longer length.
        const char16_t a = i < typed.size() ? typed[i].unicode() : u'\0';
        const char16_t b = i < expected.size() ? expected[i].unicode() : u'\0';
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0;
}

CPwdInput::CPwdInput(const QString& title, const ConfiguredLogin& configured, QWidget* parent)
    : QDialog(parent), configuredUser(QString::fromStdU16String(configured.userName)),
      configuredPassword(QString::fromStdU16String(configured.password)) {
    setWindowTitle(title);
    setModal(true);

    userNameEdit = new QLineEdit(this);
    userNameEdit->setObjectName(QStringLiteral("userName"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK is activated by Enter from either field.
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    LayOut();

    connect(okButton, &QPushButton::clicked, this, &CPwdInput::CheckLogin);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CPwdInput::LayOut() {
    const DialogUnits units(fontMetrics());
    auto* userLabel = new QLabel(QStringLiteral("User Name:"), this);
    auto* passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    // The labels keep their place but may grow to fit the text in this platform's font.
    const auto placeLabel = [](QLabel* label, QRect rect) {
        // Labels only widen or heighten to fit their size hint; the edits and buttons keep their
        // exact dialog-unit places.
        rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
        rect.setHeight(std::max(rect.height(), label->sizeHint().height()));
        label->setGeometry(rect);
    };
    placeLabel(userLabel, units.Rect(19, 34, 40, 8));
    placeLabel(passwordLabel, units.Rect(24, 54, 33, 10));
    userNameEdit->setGeometry(units.Rect(61, 30, 151, 14));
    passwordEdit->setGeometry(units.Rect(61, 51, 152, 14));
    okButton->setGeometry(units.Rect(61, 80, 65, 14));
    cancelButton->setGeometry(units.Rect(147, 78, 66, 14));
    userLabel->setBuddy(userNameEdit);
    passwordLabel->setBuddy(passwordEdit);
    // The dialog's size is fixed, 246 × 120 dialog units.
    setFixedSize(units.X(246), units.Y(120));
}

int CPwdInput::exec() {
    // Each exec starts with both fields empty and the focus on the user name, so a retry in
    // RunLogin never shows the previous entry.
    userNameEdit->clear();
    passwordEdit->clear();
    userNameEdit->setFocus();
    return QDialog::exec();
}

void CPwdInput::CheckLogin() {
    const QString user = FirstLine(userNameEdit);
    const QString password = FirstLine(passwordEdit);
    // The password is cleared right after it is read, so it does not stay in the field.
    passwordEdit->clear();
    // Both pairs are always compared, so the time does not tell which one nearly matched.
    const bool builtinMatch = SameCredential(user, QString::fromUtf8(kBuiltinUserName)) &
                              SameCredential(password, QString::fromUtf8(kBuiltinPassword));
    const bool configuredMatch =
        SameCredential(user, configuredUser) & SameCredential(password, configuredPassword);
    // The flag is only ever set true here; resetting it is left to RunLogin before its loop.
    if (builtinMatch || configuredMatch) {
        g_bLoginOk = true;
    }
    // Accepted even on a mismatch. exec's result only separates OK from Cancel, and success is
    // read from g_bLoginOk.
    accept();
}

LoginOutcome RunLogin(QWidget* owner, const QString& appName, const ConfiguredLogin& configured) {
    constexpr int kAttempts = 3;
    CPwdInput dialog(appName, configured, owner);
    g_bLoginOk = false;
    // `failures` is advanced in the loop body, and only after an accepted dialog without a match.
    for (int failures = 0; failures < kAttempts;) {
        if (dialog.exec() != QDialog::Accepted) {
            return LoginOutcome::Closing;
        }
        if (g_bLoginOk) {
            return LoginOutcome::LoggedIn;
        }
        ++failures;
        // The third failure skips the "incorrect" warning and goes straight to the closing message
        // below.
        if (failures != kAttempts) {
            ShowMessage(owner, appName, QString::fromLatin1(kLoginIncorrectText),
                        kMbIconWarning | kMbOk);
        }
    }
    ShowMessage(owner, appName, QString::fromLatin1(kLoginClosingText), kMbIconWarning | kMbOk);
    return LoginOutcome::Closing;
}

} // namespace tq580
