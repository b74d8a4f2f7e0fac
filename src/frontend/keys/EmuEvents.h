// The messages the buttons and the login start post to the main window, carrying the key index.
#pragma once

#include <QEvent>

namespace tq580 {

inline const QEvent::Type WM_EMU_KEYDOWN = static_cast<QEvent::Type>(1227);
inline const QEvent::Type WM_EMU_KEYUP = static_cast<QEvent::Type>(1228);
inline const QEvent::Type WM_EMU_LOGIN = static_cast<QEvent::Type>(1229);

class EmuKeyEvent : public QEvent {
public:
    EmuKeyEvent(QEvent::Type type, int key) : QEvent(type), m_key(key) {}
    int Key() const { return m_key; }

private:
    int m_key;
};

} // namespace tq580
