// Writing the display image as a JPEG, GIF, TIFF, PNG or BMP file.
#pragma once

#include "export/ImageFileTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tq580 {

// The image encoded in the given type with the encoder's default settings; empty on failure.
QByteArray EncodeImage(ImageType type, const QImage& image);

// Encodes the image and writes it to path. The file is replaced only once the whole image has
// been written, so a failed write leaves an existing file as it was. Returns an empty string on
// success, else the reason.
QString WriteImageFile(ImageType type, const QString& path, const QImage& image);

} // namespace tq580
