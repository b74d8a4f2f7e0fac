// The program's own message box: warnings, errors and its one yes/no question.
#pragma once

#include <QString>

class QWidget;

namespace tq580 {

// Style bits as the callers give them: one icon and one button set.
enum MessageStyle : unsigned {
    kMbOk = 0x0000,
    kMbYesNo = 0x0004,
    kMbIconError = 0x0010,
    kMbIconQuestion = 0x0020,
    kMbIconWarning = 0x0030,
};

// Results: which button ended the box.
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdClosed = 8;

// Shows a modal box and returns kIdOk, kIdYes, kIdNo, or kIdClosed when the box was closed
// without a choice. With no owner, the active window owns the box. An empty caption shows
// "Error".
int ShowMessage(QWidget* owner, const QString& caption, const QString& text, unsigned style);

// Lets tests answer boxes without a user: while set, ShowMessage records the box and returns
// the hook's answer instead of opening a window.
struct ShownMessage {
    QString caption;
    QString text;
    unsigned style = 0;
};
using MessageHook = int (*)(const ShownMessage& message);
void SetMessageHook(MessageHook hook);

} // namespace tq580
