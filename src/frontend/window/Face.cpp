// The faceplate artwork: copies of the SVG resources in the per-user "temp" folder, the
// renderer's bitmaps loaded from there, and painting the faceplate and its keypad band.
#include "frontend/app/Folders.h"
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/renderer/ArtworkResources.h"
#include "frontend/renderer/FaceRenderer.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QPaintEvent>
#include <QPainter>

namespace tq580 {
namespace {

// Faceplate artwork by colour index: pink, blue, green, gray.
constexpr std::array<int, 4> g_SkinResources = {kFacePinkResource, kFaceBlueResource,
                                                kFaceGreenResource, kFaceGrayResource};

QImage LoadBitmap(const QString& path) {
    QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int CTQ580_EmuDlg::ExtractResource(int id, const QString& path) {
    const QByteArray bytes = ArtworkResource(id);
    // A fresh file each time: whatever stood at the path (a link included) is replaced, never
    // written through.
    return WriteProgramTempFile(path, bytes) ? static_cast<int>(bytes.size()) : 0;
}

void CTQ580_EmuDlg::CreateArtworkFiles() {
    if (!TempFolderUsable()) {
        return;
    }
    const int face = g_SkinResources.at(static_cast<std::size_t>(m_nColor));
    ExtractResource(face, QLatin1String(kFaceSourceFile));
    ExtractResource(face, QLatin1String(kFaceWorkFile));
    for (int i = 0; i < kIconCount; ++i) {
        ExtractResource(kFirstIconResource + i, IconArtworkFile(i));
    }
}

void CTQ580_EmuDlg::StartRenderer() {
    if (!TempFolderUsable()) {
        RenderFace(kBaseFaceWidth, kBaseFaceHeight);
        return;
    }
    ScopedCurrentDir userDir(g_userDir);
    SvgBtnInit();
    RenderFace(kBaseFaceWidth, kBaseFaceHeight);
    SvgBtnSet(kNoKeyPressed, kBaseFaceWidth, kBaseFaceHeight);
    m_bmpPressed = LoadBitmap(QLatin1String(kFaceBitmapFile));
    for (int i = 0; i < kIconCount; ++i) {
        const QSize size = IconSize(i);
        SvgIcoSet(i, size.width(), size.height());
    }
}

void CTQ580_EmuDlg::RenderFace(int width, int height) {
    if (!TempFolderUsable()) {
        // Drawn in memory: the faceplate without the renderer's files (and without pressed
        // keys).
        m_bmpFace = RenderFaceImage(
            ArtworkResource(g_SkinResources.at(static_cast<std::size_t>(m_nColor))), width, height);
        return;
    }
    SvgBtnSet(kNoKeyPressed, width, height);
    m_bmpFace = LoadBitmap(QLatin1String(kFaceBitmapFile));
}

void CTQ580_EmuDlg::RenderPressed(int key) {
    if (!TempFolderUsable()) {
        return;
    }
    ScopedCurrentDir userDir(g_userDir);
    SvgBtnSet(key, m_nFaceWidth, m_nFaceHeight);
    m_bmpPressed = LoadBitmap(QLatin1String(kFaceBitmapFile));
}

QImage CTQ580_EmuDlg::LoadIconImage(int icon, QSize size) {
    if (!TempFolderUsable()) {
        return RenderIconImage(ArtworkResource(kFirstIconResource + icon), size.width(),
                               size.height());
    }
    return LoadBitmap(IconBitmapFile(icon));
}

void CTQ580_EmuDlg::CreateSegmentImages() {
    m_lcdBack = QImage::fromData(ArtworkResource(kDisplayBackResource));
    m_lcdDot = QImage::fromData(ArtworkResource(kDisplayDotResource));
}

int CTQ580_EmuDlg::SetColor(int index) {
    if (!TempFolderUsable()) {
        m_nColor = index;
        RenderFace(m_nFaceWidth, m_nFaceHeight);
    } else {
        ScopedCurrentDir userDir(g_userDir);
        const int face = g_SkinResources.at(static_cast<std::size_t>(index));
        ExtractResource(face, QLatin1String(kFaceSourceFile));
        ExtractResource(face, QLatin1String(kFaceWorkFile));
        SvgBtnReload();
        RenderFace(m_nFaceWidth, m_nFaceHeight);
    }
    update();
    return index;
}

QRect CTQ580_EmuDlg::KeypadBand() const {
    const int displayBottom = m_pLcd != nullptr ? m_pLcd->geometry().y() + m_pLcd->height()
                                                : LcdRectAt(m_dZoom).bottom() + 1;
    const int rows = KeypadBandHeight(displayBottom, height());
    return {0, height() - rows, m_nFaceWidth, rows};
}

void CTQ580_EmuDlg::PaintKeypad(const QImage* image) {
    m_pKeypadImage = image;
    // At once, as the key goes down: the band is what a click changes.
    repaint(KeypadBand());
}

void CTQ580_EmuDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (m_bmpFace.isNull()) {
        painter.fillRect(rect(), Qt::lightGray);
    } else {
        painter.drawImage(0, 0, m_bmpFace);
    }
    if (m_pKeypadImage != nullptr && !m_pKeypadImage->isNull()) {
        const QRect band = KeypadBand();
        // The band is the last rows of the image, copied to the same rows of the window.
        const QRect source(0, m_pKeypadImage->height() - band.height(), band.width(),
                           band.height());
        painter.drawImage(band.topLeft(), *m_pKeypadImage, source);
    }
}

} // namespace tq580
