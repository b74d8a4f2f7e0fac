#include "frontend/lcd/CKRMemDC.h"

#include <algorithm>

namespace tq580 {

CKRMemDC::CKRMemDC(QPainter& target, const QRect& rect, const QColor& background)
    : m_target(target), m_rect(rect),
      m_image(std::max(rect.width(), 1), std::max(rect.height(), 1), QImage::Format_RGB32) {
    m_image.fill(background);
    m_painter.begin(&m_image);
    m_painter.translate(-rect.topLeft());
}

CKRMemDC::~CKRMemDC() {
    m_painter.end();
    if (!m_rect.isEmpty()) {
        m_target.drawImage(m_rect.topLeft(), m_image);
    }
}

} // namespace tq580
