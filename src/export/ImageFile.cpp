/*
 * Encodes the display image in one of the five file types and writes it with WriteFileReplacing.
 * GIF goes to the giflib encoder, and the other four go through Qt's image writer under the names
 * WriterFormat gives.
 */
#include "export/ImageFile.h"

#include "export/GifWriter.h"
#include "export/ReplaceFile.h"

#include <QBuffer>
#include <QImageWriter>

namespace tq580 {

namespace {

const char* WriterFormat(ImageType type) {
    switch (type) {
    case ImageType::Jpeg:
        return "jpeg";
    case ImageType::Tiff:
        return "tiff";
    case ImageType::Png:
        return "png";
    case ImageType::Bmp:
        return "bmp";
    case ImageType::Gif:
        // GIF never reaches here, because EncodeImage sends it to EncodeGif before asking for a
        // writer format.
        break;
    }
    return nullptr;
}

} // namespace

QByteArray EncodeImage(ImageType type, const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // Every encoder gets the same opaque 32-bit pixels.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (type == ImageType::Gif) {
        return EncodeGif(rgb);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, WriterFormat(type));
    if (!writer.write(rgb)) {
        return {};
    }
    return bytes;
}

QString WriteImageFile(ImageType type, const QString& path, const QImage& image) {
    const QByteArray bytes = EncodeImage(type, image);
    if (bytes.isEmpty()) {
        return QStringLiteral("The image could not be encoded.");
    }
    return WriteFileReplacing(path, bytes);
}

} // namespace tq580
