/*
 * Turns left-button presses and releases on an invisible key area into key-protocol calls and key
 * events posted to the parent window.
 */
#include "frontend/keys/CxSkinButton.h"

#include "frontend/keys/EmuEvents.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/keys/KeyboardMap.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace tq580 {

CxSkinButton::CxSkinButton(int controlId, KeyPressProtocol* protocol, QWidget* parent)
    : QWidget(parent), m_controlId(controlId), m_protocol(protocol) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CxSkinButton::Click() {
    LeftButtonDown();
    LeftButtonUp();
}

void CxSkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    LeftButtonDown();
}

// A double click presses the key a second time.
void CxSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    LeftButtonUp();
}

void CxSkinButton::paintEvent(QPaintEvent* /*event*/) {
    // Nothing: the faceplate behind is the button's picture.
}

void CxSkinButton::LeftButtonDown() {
    m_bLButtonDown = true;
    // The control id minus kFirstButtonId is the key index; an id outside 0..31 still marks the
    // button down but neither presses a key nor posts anything.
    const int key = m_controlId - kFirstButtonId;
    if (key < 0 || key > 31) {
        return;
    }
    m_protocol->KeyDown(key);
    // Posted rather than sent, so the window handles the event after this handler has returned.
    QCoreApplication::postEvent(parentWidget(), new EmuKeyEvent(WM_EMU_KEYDOWN, key));
}

void CxSkinButton::LeftButtonUp() {
    m_bLButtonDown = false;
    // The up event is posted without the range check of the down step.
    QCoreApplication::postEvent(parentWidget(),
                                new EmuKeyEvent(WM_EMU_KEYUP, m_controlId - kFirstButtonId));
}

} // namespace tq580
