#include "frontend/lcd/CKRMemDC.h"

#include <algorithm>

namespace tq580 {

namespace {

// The target's pixels per coordinate unit: 1 on a plain screen, 2 on one scaled twice.
double PixelRatioOf(const QPainter& painter) {
    return painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace

CKRMemDC::CKRMemDC(QPainter& target, const QRect& rect, const QColor& background)
    : m_target(target), m_rect(rect),
      m_image(std::max(qRound(rect.width() * PixelRatioOf(target)), 1),
              std::max(qRound(rect.height() * PixelRatioOf(target)), 1), QImage::Format_RGB32) {
    // The surface has the target's pixel density, so nothing drawn through it is stretched.
    m_image.setDevicePixelRatio(PixelRatioOf(target));
    m_image.fill(background);
    m_painter.begin(&m_image);
    m_painter.translate(-rect.topLeft());
}

CKRMemDC::~CKRMemDC() {
    m_painter.end();
    if (!m_rect.isEmpty()) {
        m_target.drawImage(QRectF(m_rect), m_image);
    }
}

} // namespace tq580
