// Writes a picture as an uncompressed 32-bit BMP file. The faceplate is rendered between a
// key's press and its release, so the file is written straight from the image's rows
// instead of being converted pixel by pixel to 24 bits.
#pragma once

#include <QImage>
#include <QString>

namespace tq580 {

// Writes `image` (any format; RGB32 is written without conversion) to `path` (a name under
// "temp/"), as a fresh file that replaces the old one (WriteProgramTempFile). Returns false when
// the file cannot be written completely.
bool WriteBmpFile(const QImage& image, const QString& path);

} // namespace tq580
