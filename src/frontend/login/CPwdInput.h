// The login dialog and the three-attempt login that a site's configuration can demand before
// the calculator may be used.
#pragma once

#include "frontend/login/ReadConfig.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace tq580 {

// Set by the login dialog when a pair matched; cleared when a login starts.
inline bool g_bLoginOk = false;

// "User Name:" and "Password:" with OK and Cancel. OK checks the pair and ends the dialog with
// OK whether it matched or not; Cancel, Esc and the close box end it with Cancel. Both fields
// are empty every time the dialog opens, and the password is cleared once it has been checked.
class CPwdInput : public QDialog {
    Q_OBJECT

public:
    static constexpr int kUserNameId = 1009;
    static constexpr int kPasswordId = 1008;

    CPwdInput(const QString& title, const ConfiguredLogin& configured, QWidget* parent = nullptr);

    int exec() override;

    QLineEdit* UserNameEdit() const { return userNameEdit; }
    QLineEdit* PasswordEdit() const { return passwordEdit; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

private slots:
    void CheckLogin();

private:
    void LayOut();

    QString configuredUser;
    QString configuredPassword;
    QLineEdit* userNameEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

inline constexpr char kLoginIncorrectText[] = "User name or password incorrect!";
inline constexpr char kLoginClosingText[] = "Incorrect 3 times.Closing Emulator.";

enum class LoginOutcome {
    LoggedIn, // a pair matched: the calculator stays usable
    Closing,  // cancelled, or three wrong pairs: the caller closes the main window
};

// Runs the login over `owner`: at most three attempts. The first two wrong pairs each show
// "User name or password incorrect!" and reopen the dialog; the third shows only "Incorrect 3
// times.Closing Emulator.". Cancelling ends the login at once, without a message. Messages are
// warnings with `appName` as caption; the dialog's title is `appName` too.
LoginOutcome RunLogin(QWidget* owner, const QString& appName, const ConfiguredLogin& configured);

// True when both texts have the same length and the same 16-bit characters. The time it takes
// depends on the lengths only, not on where the texts first differ.
bool SameCredential(const QString& typed, const QString& expected);

} // namespace tq580
