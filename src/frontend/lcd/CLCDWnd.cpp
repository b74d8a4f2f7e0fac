/*
 * Draws the calculator display from the segment table. ApplyReadout copies each present segment's
 * bit from the readout buffer into m_lit and raises the dirty flag on any change. ComposeLcd ANDs
 * the lit matrix dots onto the base-size background, and RenderDisplay stretches that with
 * StretchKeepDark before ANDing the lit icons on at the target size. PaintLcd draws the result and
 * clears the flag; paintEvent routes it through an off-screen surface. Icons stay invisible until
 * their images are set, because AndBlit skips null images.
 */
#include "frontend/lcd/CLCDWnd.h"

#include "frontend/app/Folders.h"
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CKRMemDC.h"
#include "frontend/lcd/LcdImageOps.h"
#include "ui/MessageBox.h"

#include <QPainter>
#include <algorithm>

namespace tq580 {
namespace {

// Ids in this range are segment icons taken from the icon sets; every other present segment is a
// matrix dot drawn with m_dot.
bool IsIconBitmap(std::uint16_t bitmapId) {
    return bitmapId >= kFirstIconBitmap && bitmapId < kFirstIconBitmap + kLcdIconCount;
}

} // namespace

// With a null background the base size falls back to kBaseLcdRect's 324 × 144. The display size
// starts equal to the base size until SetDisplaySize changes it.
CLCDWnd::CLCDWnd(const QImage& background, const QImage& dot, QWidget* parent)
    : QWidget(parent),
      m_bmpBack(background.isNull() ? QImage() : background.convertToFormat(QImage::Format_RGB32)),
      m_dot(dot.isNull() ? QImage() : dot.convertToFormat(QImage::Format_RGB32)),
      m_nBackWidth(m_bmpBack.isNull() ? kBaseLcdRect.width() : m_bmpBack.width()),
      m_nBackHeight(m_bmpBack.isNull() ? kBaseLcdRect.height() : m_bmpBack.height()),
      m_nWidth(m_nBackWidth), m_nHeight(m_nBackHeight) {
    // The whole window is painted every time: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(m_nWidth, m_nHeight);
}

// at() throws for an icon outside the set. Images are converted to RGB32 once here, so AndBlit
// does not convert them on every paint.
void CLCDWnd::SetIconImage(int icon, const QImage& image) {
    m_icons.at(static_cast<std::size_t>(icon)) =
        image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

void CLCDWnd::SetScreenIconImage(int icon, const QImage& image, double ratio) {
    m_screenIcons.at(static_cast<std::size_t>(icon)) =
        image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    // One ratio serves the whole screen set, so the latest call's ratio is taken for every screen
    // icon.
    m_dScreenRatio = ratio;
}

// Only records the size: the window is not resized and no repaint is flagged here.
void CLCDWnd::SetDisplaySize(int width, int height) {
    m_nWidth = width;
    m_nHeight = height;
}

// Segments without `present` keep their old bit. The dirty flag stays set until PaintLcd, so this
// returns true even when this buffer changed nothing but an earlier change is still unpainted.
bool CLCDWnd::ApplyReadout(std::span<const std::uint32_t, kReadoutWords> buffer) {
    const auto& table = LcdSegmentTable();
    for (int row = 0; row < kLcdRows; ++row) {
        for (int column = 0; column < kLcdColumns; ++column) {
            const int index = SegmentIndex(row, column);
            if (!table[static_cast<std::size_t>(index)].present) {
                continue;
            }
            const ReadoutBit bit = ReadoutBitOf(row, column);
            // ReadoutBitOf gives the word (an index into the 160-word buffer) and the bit within
            // it.
            const bool lit = ((buffer[bit.word] >> bit.bit) & 1u) != 0;
            if (m_lit[static_cast<std::size_t>(index)] != lit) {
                m_lit[static_cast<std::size_t>(index)] = lit;
                m_bDirty = true;
            }
        }
    }
    return m_bDirty;
}

bool CLCDWnd::IsLit(int row, int column) const {
    return m_lit[static_cast<std::size_t>(SegmentIndex(row, column))];
}

QImage CLCDWnd::ComposeLcd() const {
    // Each call starts from a fresh copy, so the stored background never collects dots.
    QImage compose =
        m_bmpBack.isNull() ? BlankDisplayImage(m_nBackWidth, m_nBackHeight) : m_bmpBack.copy();
    const auto& table = LcdSegmentTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const LcdSegment& seg = table[i];
        if (seg.present && m_lit[i] && !IsIconBitmap(seg.bitmapId)) {
            AndBlit(compose, m_dot, QPoint(seg.x, seg.y));
        }
    }
    return compose;
}

QImage CLCDWnd::RenderDisplay(double ratio) const {
    // Icons exist for the plain size and for the screen's ratio; any other ratio (a screen
    // change not yet followed) is drawn at the plain size and stretched by the painter.
    const bool screen = ratio != 1.0 && ratio == m_dScreenRatio;
    const double scale = screen ? ratio : 1.0;
    const auto& icons = screen ? m_screenIcons : m_icons;
    QImage image =
        StretchKeepDark(ComposeLcd(), qRound(m_nWidth * scale), qRound(m_nHeight * scale));
    // Null when the composition is null or the display size is not positive; icons are then
    // skipped as well.
    if (image.isNull()) {
        return image;
    }
    const auto& table = LcdSegmentTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const LcdSegment& seg = table[i];
        if (seg.present && m_lit[i] && IsIconBitmap(seg.bitmapId)) {
            const auto& icon = icons[static_cast<std::size_t>(seg.bitmapId - kFirstIconBitmap)];
            // Icon positions are base coordinates scaled by zoom times scale, using the same
            // rounding as the rest of the layout.
            AndBlit(image, icon, IconPositionAt(seg.x, seg.y, m_dZoom * scale));
        }
    }
    return image;
}

void CLCDWnd::PaintLcd(QPainter& painter, QPoint at) {
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // The image may have ratio-times more pixels than the target rectangle has units; drawing it
    // into the unit-sized rectangle lays it 1:1 onto the device pixels.
    painter.drawImage(QRectF(QPointF(at), QSizeF(m_nWidth, m_nHeight)), RenderDisplay(ratio));
    m_bDirty = false;
}

void CLCDWnd::RenderLcdPixels(std::uint32_t* pixels, int* count, bool frame) {
    // Ratio 1, so the pixel count is m_nWidth × m_nHeight as the header promises.
    const QImage image = RenderDisplay();
    if (image.isNull()) {
        // The plain box: no icon, the program's name as its title.
        ShowMessage(this, g_strAppName, QStringLiteral("LCD Bitmap Error-scaled\n"), kMbOk);
        *count = 0;
        return;
    }
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // The mask drops the alpha byte to give 0x00RRGGBB; with `frame` the border pixels
            // become 0, which is black.
            pixels[y * width + x] = frame && edge ? 0u : (line[x] & 0x00FFFFFFu);
        }
    }
    *count = width * height;
}

void CLCDWnd::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Drawing through the off-screen surface brings the whole display to the window at once; white
    // shows wherever the image does not cover.
    CKRMemDC surface(painter, rect(), Qt::white);
    PaintLcd(surface.Painter(), QPoint(0, 0));
}

} // namespace tq580
