// Layout and zoom: the faceplate, the display and the 32 hit areas scale together, and the
// artwork is rendered anew at each size rather than stretched.
#include "frontend/app/Folders.h"
#include "frontend/keylog/KeyLogStrip.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/renderer/FaceRenderer.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QWheelEvent>
#include <limits>

namespace tq580 {

void CTQ580_EmuDlg::CreateLcdWindow() {
    move(0, 0);
    m_pKeyLog = new KeyLogStrip(this);
    m_pKeyLog->hide();
    FitWindow();
    m_pLcd = new CLCDWnd(m_lcdBack, m_lcdDot, this);
    RenderLcdIcons(1.0);
    m_pLcd->setGeometry(kBaseLcdRect);
    m_pLcd->show();
    PlaceButtons(1.0);
    update();
}

void CTQ580_EmuDlg::PlaceButtons(double zoom) {
    for (int k = 0; k < static_cast<int>(m_buttons.size()); ++k) {
        m_buttons[static_cast<std::size_t>(k)]->setGeometry(ButtonRectAt(k, zoom));
    }
}

QRect CTQ580_EmuDlg::PlaceLcd(double zoom) {
    m_pLcd->SetZoom(zoom);
    const QSize face = FaceSizeAt(QSize(m_nBaseFaceWidth, m_nBaseFaceHeight), zoom);
    m_nFaceWidth = face.width();
    m_nFaceHeight = face.height();
    RenderFace(m_nFaceWidth, m_nFaceHeight);
    const QRect lcd = LcdRectAt(zoom);
    // A factor too small for a display of at least one pixel keeps the last size.
    if (lcd.width() > 0 && lcd.height() > 0) {
        m_pLcd->SetDisplaySize(lcd.width(), lcd.height());
    }
    return lcd;
}

void CTQ580_EmuDlg::ApplyZoom(double zoom) {
    RenderLcdIcons(zoom);
    g_nLastKey = kNoKey;
    const QRect lcd = PlaceLcd(zoom);
    PlaceButtons(zoom);
    FitWindow();
    m_pLcd->setGeometry(lcd);
}

void CTQ580_EmuDlg::wheelEvent(QWheelEvent* event) {
    // The wheel reports a signed 16-bit delta; anything beyond is clipped.
    const int delta = std::clamp(event->angleDelta().y(),
                                 static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                 static_cast<int>(std::numeric_limits<std::int16_t>::max()));
    const std::optional<int> index = WheelZoomIndex(m_nZoomIndex, delta);
    if (!index) {
        event->ignore();
        return;
    }
    m_pLcd->MarkDirty();
    m_dZoom = g_ZoomSteps.at(static_cast<std::size_t>(*index));
    m_nZoomIndex = *index;
    ApplyZoom(m_dZoom);
    repaint();
    event->accept();
}

} // namespace tq580
