/*
 * Turns the display image into clipboard content and places it there. PlaceOnClipboard converts
 * the image to 32-bit RGB and encodes it once as PNG. It writes those bytes to a private temporary
 * file, and only then passes BuildDisplayMimeData the image, the PNG and the file's URL, because
 * the HTML forms point at that file. Each failure shows a message and returns false before the
 * clipboard is touched.
 */
#include "export/ClipboardCopy.h"

#include "export/ClipboardFormats.h"
#include "export/PrivateTempDir.h"
#include "ui/MessageBox.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <ctime>

namespace tq580 {

std::unique_ptr<QMimeData> BuildDisplayMimeData(const QImage& image, const QByteArray& png,
                                                const QByteArray& fileUrl) {
    auto data = std::make_unique<QMimeData>();
    const QByteArray dib = MakePackedDib(image);
    const QByteArray fragment = BuildImageFragment(fileUrl);
    // An empty bitmap, from an image too large for the bitmap header, leaves out both the bitmap
    // and the .bmp form.
    if (!dib.isEmpty()) {
        data->setData(QString::fromLatin1(kDibFormat), dib);
    }
    data->setData(QString::fromLatin1(kPngFormat), png);
    data->setData(QString::fromLatin1(kHtmlFormat), BuildHtmlFormat(fragment));
    data->setData(QString::fromLatin1(kPngMime), png);
    if (!dib.isEmpty()) {
        data->setData(QString::fromLatin1(kBmpMime), MakeBmpFile(dib));
    }
    data->setData(QString::fromLatin1(kHtmlMime), fragment);
    return data;
}

bool PlaceOnClipboard(QWidget* owner, const QImage& display, const QString& appName,
                      const QString& tempDir) {
    if (display.isNull()) {
        ShowMessage(owner, appName, QString::fromLatin1(kNothingCopiedText),
                    kMbOk | kMbIconWarning);
        return false;
    }
    // Converted once, so the PNG and the clipboard forms all start from the same opaque 32-bit
    // pixels.
    const QImage image = display.convertToFormat(QImage::Format_RGB32);
    const QByteArray png = EncodePng(image);
    if (png.isEmpty()) {
        ShowMessage(owner, appName,
                    QStringLiteral("The display image could not be encoded as PNG."),
                    kMbOk | kMbIconError);
        return false;
    }
    const QString name = TempPngName(TempPngNumber(std::time(nullptr)));
    if (const QString error = WritePrivateFile(tempDir, name, png); !error.isEmpty()) {
        ShowMessage(owner, appName, error, kMbOk | kMbIconError);
        return false;
    }
    const QByteArray url = FileUrlOf(QDir(tempDir).absoluteFilePath(name));
    // release passes the object to the clipboard, which takes ownership of it, so the unique_ptr
    // must no longer delete it.
    QGuiApplication::clipboard()->setMimeData(BuildDisplayMimeData(image, png, url).release());
    return true;
}

bool CopyDisplay(QWidget* owner, const QImage& display, const QString& appName) {
    return PlaceOnClipboard(owner, display, appName, UserTempDir());
}

} // namespace tq580
