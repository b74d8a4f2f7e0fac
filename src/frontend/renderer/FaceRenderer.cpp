#include "frontend/renderer/FaceRenderer.h"

#include "frontend/renderer/BmpFile.h"
#include "keypad/Keypad.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

constexpr const char* kSourceFace = "temp/src.svg";
constexpr const char* kWorkFace = "temp/work.svg";
constexpr const char* kFaceOutput = "temp/svg-btn.bmp";

struct IconFiles {
    const char* artwork;
    const char* output;
};

// The artwork files say larrow/rarrow where the rendered files say larr/rarr.
constexpr std::array<IconFiles, 14> kIconFiles{{
    {"temp/ico_a.svg", "temp/i_a.bmp"},
    {"temp/ico_b.svg", "temp/i_b.bmp"},
    {"temp/ico_c.svg", "temp/i_c.bmp"},
    {"temp/ico_d.svg", "temp/i_d.bmp"},
    {"temp/ico_e.svg", "temp/i_e.bmp"},
    {"temp/ico_f.svg", "temp/i_f.bmp"},
    {"temp/ico_g.svg", "temp/i_g.bmp"},
    {"temp/ico_err.svg", "temp/i_err.bmp"},
    {"temp/ico_larrow.svg", "temp/i_larr.bmp"},
    {"temp/ico_line.svg", "temp/i_line.bmp"},
    {"temp/ico_m.svg", "temp/i_m.bmp"},
    {"temp/ico_mdot.svg", "temp/i_mdot.bmp"},
    {"temp/ico_rarrow.svg", "temp/i_rarr.bmp"},
    {"temp/ico_tdot.svg", "temp/i_tdot.bmp"},
}};

// Larger pictures than this are refused rather than allocated: the largest zoom step asks
// for under 1000 x 1700.
constexpr int kMaxSide = 8192;

// Colour under the artwork where it leaves pixels uncovered (BMP has no transparency).
constexpr QRgb kFaceBackdrop = 0xffe4e5e8;

// How a pressed key sinks, in faceplate units at zoom 1.
constexpr double kPressShiftX = 0.8;
constexpr double kPressShiftY = 1.8;
constexpr double kKeyCornerRadius = 6.5;

// The unpressed faceplates kept, in pixels: the largest zoom step a few times over on a plain
// screen, one of it on a screen of twice the density.
constexpr qsizetype kKeptFacePixels = 8'000'000;

struct RenderedIcon {
    int icon;
    QImage picture;
};

struct FaceState {
    std::unique_ptr<QSvgRenderer> artwork;
    // Renderings with no key pressed, newest first. A pressed key is drawn into a copy.
    std::vector<QImage> unpressed;
    std::array<std::unique_ptr<QSvgRenderer>, kIconFiles.size()> iconArtwork;
    std::array<bool, kIconFiles.size()> iconArtworkRead{};
    std::vector<RenderedIcon> icons;
};

FaceState& State() {
    static FaceState state;
    return state;
}

std::unique_ptr<QSvgRenderer> LoadArtwork(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    auto renderer = std::make_unique<QSvgRenderer>(file.readAll());
    if (!renderer->isValid()) {
        return nullptr;
    }
    return renderer;
}

// Reads the faceplate: the source file, or its working copy when the source is unusable.
void LoadFace() {
    FaceState& state = State();
    state.unpressed.clear();
    state.artwork = LoadArtwork(kSourceFace);
    if (!state.artwork) {
        state.artwork = LoadArtwork(kWorkFace);
    }
}

void ForgetIcons() {
    FaceState& state = State();
    state.icons.clear();
    state.iconArtworkRead.fill(false);
    for (auto& artwork : state.iconArtwork) {
        artwork.reset();
    }
}

bool UsableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// A failed rendering removes the previous output, so that the caller loads nothing instead
// of a stale picture of another size or colour.
void Discard(const char* path) {
    QFile::remove(QString::fromLatin1(path));
}

void PrepareHints(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage RenderUnpressed(QSvgRenderer& artwork, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(kFaceBackdrop);
    QPainter painter(&image);
    PrepareHints(painter);
    artwork.render(&painter, QRectF(0, 0, width, height));
    return image;
}

// An icon on white: the display combines icons with AND, so white leaves it as it is.
QImage RenderIcon(QSvgRenderer& artwork, int width, int height) {
    if (!UsableSize(width, height)) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    PrepareHints(painter);
    artwork.render(&painter, QRectF(0, 0, width, height));
    return image;
}

// The key's area in pixels of `image`, or an empty rectangle when the artwork lacks it.
QRectF KeyBounds(const QImage& image, QSvgRenderer& artwork, const QString& group) {
    const QRectF view = artwork.viewBoxF();
    if (!artwork.elementExists(group) || view.width() <= 0 || view.height() <= 0) {
        return {};
    }
    const double sx = image.width() / view.width();
    const double sy = image.height() / view.height();
    const QRectF svgBounds = artwork.boundsOnElement(group);
    return {(svgBounds.x() - view.x()) * sx, (svgBounds.y() - view.y()) * sy,
            svgBounds.width() * sx, svgBounds.height() * sy};
}

// Draws key `group` sunk into the faceplate: the key's area darkens like a shadowed well,
// the key is drawn again a little down and right, and a shade goes over it. Everything is
// clipped to the key's own rounded outline, so no other pixel changes.
void DrawPressed(QImage& image, QSvgRenderer& artwork, const QString& group, const QRectF& bounds) {
    const QRectF view = artwork.viewBoxF();
    const double sx = image.width() / view.width();
    const double sy = image.height() / view.height();
    const double radiusX = kKeyCornerRadius * sx;
    const double radiusY = kKeyCornerRadius * sy;

    QPainter painter(&image);
    PrepareHints(painter);
    QPainterPath well;
    well.addRoundedRect(bounds, radiusX, radiusY);
    // The rectangle keeps the outline's edge pixels inside the key's own pixels.
    painter.setClipRect(bounds);
    painter.setClipPath(well, Qt::IntersectClip);
    painter.fillPath(well, QColor(0, 0, 0, 90));

    const QRectF sunk = bounds.translated(kPressShiftX * sx, kPressShiftY * sy);
    artwork.render(&painter, group, sunk);
    QPainterPath shade;
    shade.addRoundedRect(sunk, radiusX, radiusY);
    painter.fillPath(shade, QColor(0, 0, 0, 45));
}

QImage PressedPicture(const QImage& unpressed, QSvgRenderer& artwork, int key) {
    const std::string_view name = Keypad()[static_cast<std::size_t>(key)].artworkGroup;
    const QString group = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    QImage pressed = unpressed.copy();
    const QRectF bounds = KeyBounds(pressed, artwork, group);
    if (!bounds.toAlignedRect().intersected(pressed.rect()).isEmpty()) {
        DrawPressed(pressed, artwork, group, bounds);
    }
    return pressed;
}

// The unpressed faceplate at the size, from the kept ones or drawn now and kept.
QImage UnpressedPicture(FaceState& state, int width, int height) {
    auto& kept = state.unpressed;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const QImage& image) {
        return image.width() == width && image.height() == height;
    });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front();
    }
    QImage picture = RenderUnpressed(*state.artwork, width, height);
    if (picture.isNull()) {
        return picture;
    }
    kept.insert(kept.begin(), picture);
    qsizetype pixels = 0;
    const auto last = std::find_if(kept.begin(), kept.end(), [&](const QImage& image) {
        pixels += static_cast<qsizetype>(image.width()) * image.height();
        return pixels > kKeptFacePixels;
    });
    // The newest stays whatever its size.
    kept.erase(std::max(last, kept.begin() + 1), kept.end());
    return picture;
}

QSvgRenderer* IconArtwork(FaceState& state, int icon) {
    const auto i = static_cast<std::size_t>(icon);
    if (!state.iconArtworkRead[i]) {
        state.iconArtwork[i] = LoadArtwork(kIconFiles[i].artwork);
        state.iconArtworkRead[i] = true;
    }
    return state.iconArtwork[i].get();
}

void WritePicture(const QImage& picture, const char* path) {
    if (picture.isNull() || !WriteBmpFile(picture, QString::fromLatin1(path))) {
        Discard(path);
    }
}

} // namespace

void SvgBtnInit() {
    LoadFace();
    ForgetIcons();
}

void SvgBtnReload() {
    LoadFace();
}

bool SvgBtnHasArtwork() {
    return State().artwork != nullptr;
}

QImage SvgBtnPicture(int key, int width, int height) {
    FaceState& state = State();
    if (!state.artwork) {
        LoadFace();
    }
    if (!state.artwork || !UsableSize(width, height)) {
        return {};
    }
    const QImage unpressed = UnpressedPicture(state, width, height);
    const bool isKey = key >= 0 && key < kKeyCount;
    return isKey && !unpressed.isNull() ? PressedPicture(unpressed, *state.artwork, key)
                                        : unpressed;
}

QImage SvgIcoPicture(int icon, int width, int height) {
    if (icon < 0 || icon >= static_cast<int>(kIconFiles.size()) || !UsableSize(width, height)) {
        return {};
    }
    FaceState& state = State();
    for (const RenderedIcon& rendered : state.icons) {
        if (rendered.icon == icon && rendered.picture.width() == width &&
            rendered.picture.height() == height) {
            return rendered.picture;
        }
    }
    QSvgRenderer* artwork = IconArtwork(state, icon);
    QImage picture = artwork != nullptr ? RenderIcon(*artwork, width, height) : QImage();
    if (!picture.isNull()) {
        state.icons.push_back({icon, picture});
    }
    return picture;
}

void WriteSvgBtnFile(const QImage& picture) {
    WritePicture(picture, kFaceOutput);
}

void WriteSvgIcoFile(int icon, const QImage& picture) {
    if (icon >= 0 && icon < static_cast<int>(kIconFiles.size())) {
        WritePicture(picture, kIconFiles[static_cast<std::size_t>(icon)].output);
    }
}

void SvgBtnSet(int key, int width, int height) {
    WriteSvgBtnFile(SvgBtnPicture(key, width, height));
}

void SvgIcoSet(int icon, int width, int height) {
    WriteSvgIcoFile(icon, SvgIcoPicture(icon, width, height));
}

QImage RenderFaceImage(const QByteArray& artwork, int width, int height) {
    QSvgRenderer renderer(artwork);
    return renderer.isValid() && UsableSize(width, height)
               ? RenderUnpressed(renderer, width, height)
               : QImage();
}

QImage RenderIconImage(const QByteArray& artwork, int width, int height) {
    QSvgRenderer renderer(artwork);
    return renderer.isValid() ? RenderIcon(renderer, width, height) : QImage();
}

} // namespace tq580
