// The calculator's display: a child window over the faceplate's display area, painted from the
// segment table. The chip's LCD memory is read every 10 ms; only a change of a segment leads to
// a repaint.
//
// The dot matrix is composed at the display's base size (324 × 144) and stretched to the zoomed
// size, keeping dark dots when it shrinks; the icons (digit segments, marks) are rendered at the
// zoomed size by the artwork renderer and drawn unstretched, so they stay sharp.
//
// On a scaled screen (a pixel ratio above 1) the window is painted at the screen's pixels: the
// matrix is stretched to them and the icons come in a second set rendered for them. Exported
// images stay at the zoomed size in the window's own units.
#pragma once

#include "display/LcdSegmentTable.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace tq580 {

class CLCDWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1225;
    static constexpr std::size_t kReadoutWords = 160;

    // `background` is the white display image (its size is the base size), `dot` the image of
    // one matrix dot. Null images draw nothing.
    CLCDWnd(const QImage& background, const QImage& dot, QWidget* parent = nullptr);

    // The image segment icon i is drawn with at the current zoom (reloaded on every zoom).
    void SetIconImage(int icon, const QImage& image);
    // The same icon for a screen with `ratio` pixels per unit, rendered at the zoom times the
    // ratio; a ratio of 1 uses the plain set.
    void SetScreenIconImage(int icon, const QImage& image, double ratio);

    // Takes a readout buffer; marks the display dirty when a present segment changed. Returns
    // whether the display is now due for a repaint.
    bool ApplyReadout(std::span<const std::uint32_t, kReadoutWords> buffer);
    bool IsLit(int row, int column) const;

    // Zoom and size, set by the layout.
    void SetZoom(double zoom) { m_dZoom = zoom; }
    double Zoom() const { return m_dZoom; }
    void SetDisplaySize(int width, int height);
    int DisplayWidth() const { return m_nWidth; }
    int DisplayHeight() const { return m_nHeight; }
    void MarkDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }

    // The background with the lit matrix dots ANDed in, at the base size.
    QImage ComposeLcd() const;
    // The display at the current size times `ratio` (1: the window's own units; the screen's
    // pixel ratio: its pixels): the composition stretched, the lit icons ANDed in.
    QImage RenderDisplay(double ratio = 1.0) const;
    // Paints the display with its top-left at `at` of the painter.
    void PaintLcd(QPainter& painter, QPoint at);
    // The display as 0x00RRGGBB pixels, rows top to bottom, m_nWidth × m_nHeight of them into
    // `pixels` (the caller's room); `*count` receives their number, 0 when the image could not
    // be made. With `frame` the outermost rows and columns are black.
    void RenderLcdPixels(std::uint32_t* pixels, int* count, bool frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bmpBack;
    QImage m_dot;
    std::array<QImage, kLcdIconCount> m_icons;
    std::array<QImage, kLcdIconCount> m_screenIcons;
    double m_dScreenRatio = 1.0;
    std::bitset<kLcdSegments> m_lit;
    double m_dZoom = 1.0;
    bool m_bDirty = true;
    int m_nBackWidth;
    int m_nBackHeight;
    int m_nWidth;
    int m_nHeight;
};

} // namespace tq580
