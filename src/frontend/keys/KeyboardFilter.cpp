#include "frontend/keys/KeyboardFilter.h"

#include "frontend/keys/KeyboardMap.h"
#include "frontend/keys/PhysicalKey.h"

#include <QKeyEvent>
#include <QWidget>

namespace tq580 {

KeyboardFilter::KeyboardFilter(QWidget* window, KeyboardTarget* target, QObject* parent)
    : QObject(parent), m_window(window), m_target(target) {}

bool KeyboardFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // Dialogs and message boxes opened over the window keep their own keyboard.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != m_window) {
        return false;
    }
    HandleKeyDown(*static_cast<QKeyEvent*>(event));
    return true;
}

void KeyboardFilter::HandleKeyDown(const QKeyEvent& event) {
    if (event.key() == Qt::Key_F12 && event.modifiers() == Qt::NoModifier) {
        m_target->OnDebugger();
        return;
    }
    if (!event.isAutoRepeat()) {
        KeyStroke stroke{event.key(), event.modifiers().testFlag(Qt::ShiftModifier),
                         event.modifiers().testFlag(Qt::KeypadModifier), event.nativeScanCode()};
        // Asked only when it decides, so ordinary keys cost no round trip to the X server.
        if (NeedsUnshiftedCharacter(stroke)) {
            stroke.unshifted = UnshiftedCharacter(event.nativeScanCode(), event.nativeModifiers());
        }
        if (auto button = ButtonForKey(stroke)) {
            m_target->ClickButton(*button);
            return;
        }
        // A character with no key of its own (composed or sent by an input tool).
        const bool noKey = event.key() == 0 || event.key() == Qt::Key_unknown;
        if (noKey && event.text().size() == 1) {
            if (auto button = ButtonForCharacter(event.text().front())) {
                m_target->ClickButton(*button);
                return;
            }
        }
    }
    RunControlCommand(event);
}

void KeyboardFilter::RunControlCommand(const QKeyEvent& event) {
    if (!event.modifiers().testFlag(Qt::ControlModifier)) {
        return;
    }
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    switch (event.key()) {
    case Qt::Key_C:
        m_target->OnCopyDisplay();
        break;
    case Qt::Key_R:
        if (shift) {
            m_target->OnRecordDisplay();
        } else {
            m_target->OnResetCommand();
        }
        break;
    case Qt::Key_S:
        if (shift) {
            m_target->OnSaveState();
        } else {
            m_target->OnSaveDisplay();
        }
        break;
    case Qt::Key_O:
        if (shift) {
            m_target->OnLoadState();
        }
        break;
    case Qt::Key_K:
        // A toggle: a held key would make it flicker.
        if (!shift && !event.isAutoRepeat()) {
            m_target->OnKeyLog();
        }
        break;
    default:
        break;
    }
}

} // namespace tq580
