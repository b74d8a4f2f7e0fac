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

int FaceResource(int color) {
    return g_SkinResources.at(static_cast<std::size_t>(color));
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
    const int face = FaceResource(m_nColor);
    ExtractResource(face, QLatin1String(kFaceSourceFile));
    ExtractResource(face, QLatin1String(kFaceWorkFile));
    for (int i = 0; i < kIconCount; ++i) {
        ExtractResource(kFirstIconResource + i, IconArtworkFile(i));
    }
}

void CTQ580_EmuDlg::StartRenderer() {
    if (TempFolderUsable()) {
        ScopedCurrentDir userDir(g_userDir);
        SvgBtnInit();
    }
    RenderFace(kBaseFaceWidth, kBaseFaceHeight);
}

std::function<QImage()> CTQ580_EmuDlg::FaceDrawing(QSize pixels) const {
    if (!TempFolderUsable()) {
        // Drawn from the compiled-in artwork: the faceplate without the renderer's files (and
        // without pressed keys).
        return [artwork = ArtworkResource(FaceResource(m_nColor)), pixels] {
            return RenderFaceImage(artwork, pixels.width(), pixels.height());
        };
    }
    return [pixels] { return SvgBtnPicture(kNoKeyPressed, pixels.width(), pixels.height()); };
}

void CTQ580_EmuDlg::StartFaceJob() {
    m_bDeferFace = false;
    if (TempFolderUsable() && !SvgBtnHasArtwork()) {
        // The renderer still has files to read: not on another thread.
        RenderFace(m_deferredFace.width(), m_deferredFace.height());
        return;
    }
    m_dArtworkRatio = PixelRatio();
    // The renderer is left to this job until FinishFaceJob: the window does not render before
    // it shows.
    m_faceJob = std::async(std::launch::async, FaceDrawing(ScreenPixels(m_deferredFace)));
}

void CTQ580_EmuDlg::FinishFaceJob() {
    if (m_faceJob.valid()) {
        m_bmpFace = m_faceJob.get();
        if (TempFolderUsable()) {
            m_files.QueueFace(m_bmpFace);
        }
    }
    m_bmpPressed = m_bmpFace;
}

double CTQ580_EmuDlg::PixelRatio() const {
    // Before the window exists on a screen, the screen it will open on (the application's own
    // ratio is the largest of all screens).
    return windowHandle() != nullptr ? devicePixelRatioF() : screen()->devicePixelRatio();
}

QSize CTQ580_EmuDlg::ScreenPixels(QSize size) const {
    const double ratio = PixelRatio();
    return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

void CTQ580_EmuDlg::RenderFace(int width, int height) {
    if (m_bDeferFace) {
        m_deferredFace = QSize(width, height);
        return;
    }
    m_dArtworkRatio = PixelRatio();
    const std::function<QImage()> draw = FaceDrawing(ScreenPixels(QSize(width, height)));
    if (!TempFolderUsable()) {
        m_bmpFace = draw();
        return;
    }
    ScopedCurrentDir userDir(g_userDir);
    m_bmpFace = draw();
    m_files.QueueFace(m_bmpFace);
}

void CTQ580_EmuDlg::RenderPressed(int key) {
    if (!TempFolderUsable()) {
        return;
    }
    ScopedCurrentDir userDir(g_userDir);
    const QSize pixels = ScreenPixels(QSize(m_nFaceWidth, m_nFaceHeight));
    m_bmpPressed = SvgBtnPicture(key, pixels.width(), pixels.height());
    m_files.QueueFace(m_bmpPressed);
}

QImage CTQ580_EmuDlg::IconPicture(int icon, QSize size) {
    if (!TempFolderUsable()) {
        return RenderIconImage(ArtworkResource(kFirstIconResource + icon), size.width(),
                               size.height());
    }
    ScopedCurrentDir userDir(g_userDir);
    return SvgIcoPicture(icon, size.width(), size.height());
}

void CTQ580_EmuDlg::RenderLcdIcons(double zoom) {
    const double ratio = PixelRatio();
    for (int i = 0; i < kLcdIconCount; ++i) {
        const QImage plain = IconPicture(i, IconSizeAt(i, zoom));
        const QImage screen = ratio == 1.0 ? plain : IconPicture(i, IconSizeAt(i, zoom * ratio));
        m_pLcd->SetIconImage(i, plain);
        m_pLcd->SetScreenIconImage(i, screen, ratio);
        if (TempFolderUsable()) {
            m_files.QueueIcon(i, screen);
        }
    }
}

void CTQ580_EmuDlg::FollowPixelRatio() {
    if (m_dArtworkRatio == PixelRatio() || m_pLcd == nullptr) {
        return;
    }
    // Moved to a screen of another density: the artwork is drawn for its pixels.
    RenderFace(m_nFaceWidth, m_nFaceHeight);
    m_bmpPressed = m_bmpFace;
    g_nLastKey = kNoKey;
    RenderLcdIcons(m_dZoom);
    m_pLcd->MarkDirty();
    m_pLcd->update();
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
        const int face = FaceResource(index);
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
    // The faceplate's client area ends above the key log's strip.
    const int faceBottom = height() - KeyLogHeight();
    const int rows = KeypadBandHeight(displayBottom, faceBottom);
    return {0, faceBottom - rows, m_nFaceWidth, rows};
}

void CTQ580_EmuDlg::PaintKeypad(const QImage* image) {
    m_pKeypadImage = image;
    // At once, as the key goes down: the band is what a click changes.
    repaint(KeypadBand());
}

void CTQ580_EmuDlg::paintEvent(QPaintEvent* event) {
    FollowPixelRatio();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The pictures have the screen's pixels; drawn over the window's own units they map one to
    // one.
    const QRectF face(0, 0, m_nFaceWidth, m_nFaceHeight);
    if (m_bmpFace.isNull()) {
        painter.fillRect(rect(), Qt::lightGray);
    } else {
        painter.drawImage(face, m_bmpFace);
    }
    if (m_pKeypadImage != nullptr && !m_pKeypadImage->isNull()) {
        // The band is the last rows of the pressed faceplate, over the same rows of the window.
        painter.setClipRect(KeypadBand(), Qt::IntersectClip);
        painter.drawImage(face, *m_pKeypadImage);
    }
}

} // namespace tq580
