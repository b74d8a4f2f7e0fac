/*
 * Shows a modal Qt message box built from style bits, or passes the message to a test hook instead
 * when one is set. IconOf maps the icon field of the style to a Qt icon, and ShowMessage picks the
 * buttons from the low field and maps the clicked button back to a result id. The hook is one
 * file-scoped pointer, read again on each call.
 */
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace tq580 {

namespace {

MessageHook g_messageHook = nullptr;

// The icon field is bits 4..7; for example, style 0x0034 masks to 0x0030, a warning. Any other
// value shows no icon.
QMessageBox::Icon IconOf(unsigned style) {
    switch (style & 0x00F0u) {
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconWarning:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void SetMessageHook(MessageHook hook) {
    g_messageHook = hook;
}

int ShowMessage(QWidget* owner, const QString& caption, const QString& text, unsigned style) {
    const QString title = caption.isEmpty() ? QStringLiteral("Error") : caption;
    if (g_messageHook != nullptr) {
        return g_messageHook(ShownMessage{title, text, style});
    }
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    QMessageBox box(IconOf(style), title, text, QMessageBox::NoButton, owner);
    // Messages quote file names and file contents: never taken for markup ("<i>" in a name).
    box.setTextFormat(Qt::PlainText);
    // Only the low nibble chooses buttons, and any value but kMbYesNo gets a single Ok button.
    const bool yesNo = (style & 0x000Fu) == kMbYesNo;
    if (yesNo) {
        box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok);
    }
    QApplication::beep();
    box.exec();
    // A yes/no box closed from its title bar has no clicked button.
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) {
        return kIdClosed;
    }
    // A button that maps to no standard button also counts as closed without a choice.
    switch (box.standardButton(clicked)) {
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    case QMessageBox::Ok:
        return kIdOk;
    default:
        return kIdClosed;
    }
}

} // namespace tq580
