// An off-screen surface standing in for a painter over a rectangle: everything is drawn into an
// image first and copied to the target in one piece when the surface ends, so a repaint never
// shows half-drawn content. The image has the target's pixel density (two pixels per unit on a
// screen scaled twice), so what is drawn through it stays sharp.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

namespace tq580 {

class CKRMemDC {
public:
    // Covers `rect` of the target (in the target's coordinates), filled with `background`.
    CKRMemDC(QPainter& target, const QRect& rect, const QColor& background);
    ~CKRMemDC();
    CKRMemDC(const CKRMemDC&) = delete;
    CKRMemDC& operator=(const CKRMemDC&) = delete;

    // Draws with the target's coordinates: the rectangle's top-left maps to the image's origin.
    QPainter& Painter() { return m_painter; }

private:
    QPainter& m_target;
    QRect m_rect;
    QImage m_image;
    QPainter m_painter;
};

} // namespace tq580
