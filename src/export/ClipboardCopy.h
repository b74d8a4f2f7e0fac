// "Copy Display": the display image on the clipboard as a bitmap, as PNG and as HTML.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class QMimeData;
class QWidget;

namespace tq580 {

// The clipboard content for an image whose PNG bytes also lie at fileUrl: the packed bitmap (left
// out when it cannot be made), "PNG" and "HTML Format" in that order, then the same image as
// image/png, image/bmp and text/html for ordinary Linux applications.
std::unique_ptr<QMimeData> BuildDisplayMimeData(const QImage& image, const QByteArray& png,
                                                const QByteArray& fileUrl);

// Puts the display image on the clipboard. The PNG bytes are first written to tmpN.png in the
// private folder tempDir (N from the copy's time), which the HTML form points at. When that file
// cannot be written, or the image is empty, the user is told through a message box captioned
// appName, nothing is written and the clipboard keeps its content. Returns whether the clipboard
// now holds the display.
bool PlaceOnClipboard(QWidget* owner, const QImage& display, const QString& appName,
                      const QString& tempDir);

// PlaceOnClipboard with the user's temporary folder for copies.
bool CopyDisplay(QWidget* owner, const QImage& display, const QString& appName);

// Told to the user when the display delivered no pixels.
inline constexpr const char* kNothingCopiedText =
    "The display delivered no image. Nothing was copied.";

} // namespace tq580
