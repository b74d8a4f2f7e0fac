// The main window's keyboard: every key-down aimed at the window or one of its children is
// taken here before it is delivered, turned into a click of a calculator button, a command
// (Ctrl+C, Ctrl+R, Ctrl+S, Ctrl+Shift+S, Ctrl+Shift+O, Ctrl+Shift+R, Ctrl+K for the key log, F12
// for the debugger) or nothing, and swallowed. So Enter and Esc never reach anything else and a
// held key clicks only once.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace tq580 {

class KeyboardTarget {
public:
    virtual ~KeyboardTarget() = default;
    // A synthetic left click on the button with this control id: down, then up.
    virtual void ClickButton(int buttonId) = 0;
    virtual void OnCopyDisplay() = 0;  // Ctrl+C
    virtual void OnResetCommand() = 0; // Ctrl+R
    virtual void OnSaveDisplay() = 0;  // Ctrl+S
    virtual void OnSaveState() = 0;    // Ctrl+Shift+S
    virtual void OnLoadState() = 0;    // Ctrl+Shift+O
    virtual void OnDebugger() {}       // F12
    virtual void OnKeyLog() {}         // Ctrl+K
    virtual void OnRecordDisplay() {}  // Ctrl+Shift+R
};

class KeyboardFilter : public QObject {
    Q_OBJECT
public:
    // Watches the key events of `window` and its children; install it on the application.
    KeyboardFilter(QWidget* window, KeyboardTarget* target, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HandleKeyDown(const QKeyEvent& event);
    void RunControlCommand(const QKeyEvent& event);

    QWidget* m_window;
    KeyboardTarget* m_target;
};

} // namespace tq580
