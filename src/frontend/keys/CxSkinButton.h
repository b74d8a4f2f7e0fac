// An invisible hit area over one key painted on the faceplate. It draws nothing, so the artwork
// shows through; the pressed look comes from the main window repainting its keypad band.
// A left press runs the key protocol and posts WM_EMU_KEYDOWN to the window, the release posts
// WM_EMU_KEYUP. Right-button events are left to the window (its context menu).
#pragma once

#include <QWidget>

namespace tq580 {

class KeyPressProtocol;

class CxSkinButton : public QWidget {
    Q_OBJECT
public:
    CxSkinButton(int controlId, KeyPressProtocol* protocol, QWidget* parent);

    int ControlId() const { return m_controlId; }
    // The keyboard's click: the down step, then the up step.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LeftButtonDown();
    void LeftButtonUp();

    int m_controlId;
    KeyPressProtocol* m_protocol;
    bool m_bLButtonDown = false;
};

} // namespace tq580
