/*
 * Writes an image as a BMP with 32 bits per pixel and no compression. On little-endian machines it
 * builds the 14-byte file header and the 40-byte info header by hand. It then appends the image's
 * rows from bottom to top without converting them and writes everything in one go through
 * WriteProgramTempFile. On big-endian machines, Qt's own BMP writer produces the bytes instead.
 */
#include "frontend/renderer/BmpFile.h"

#include "frontend/app/Folders.h"

#include <QBuffer>
#include <QtEndian>
#include <array>
#include <cstdint>

namespace tq580 {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// 2835 pixels per metre is 72 dots per inch.
constexpr std::int32_t kPixelsPerMetre = 2835;

// Writes `value` little-endian at byte `offset`, the byte order BMP header fields require.
template <typename T>
void Put(std::array<char, kFileHeaderSize + kInfoHeaderSize>& header, int offset, T value) {
    qToLittleEndian(value, header.data() + offset);
}

} // namespace

bool WriteBmpFile(const QImage& source, const QString& path) {
    // RGB32 rows are B, G, R, 0xFF bytes on a little-endian machine: the layout of a 32-bit
    // BMP row, so rows go to the file as they are.
    const QImage image = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    // A null source, or a conversion that fails, produces no file.
    if (image.isNull()) {
        return false;
    }
    // On a big-endian machine, RGB32 pixels are stored with their bytes in the opposite order, so
    // the rows cannot be copied as they are.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP") &&
               WriteProgramTempFile(path, bytes);
    }
    // Four bytes per pixel always makes a row a multiple of four bytes long, so BMP rows need no
    // padding. For example, a 324-pixel row is 1296 bytes.
    const std::int64_t rowBytes = static_cast<std::int64_t>(image.width()) * 4;
    const std::int64_t pixelBytes = rowBytes * image.height();
    // For example, 324 x 144 gives 1296 * 144 = 186624 pixel bytes, plus the 54-byte header, for
    // 186678 bytes. The limit below keeps this within the header's 32-bit size field.
    const std::int64_t fileBytes = kFileHeaderSize + kInfoHeaderSize + pixelBytes;
    if (fileBytes > INT32_MAX) {
        return false;
    }

    std::array<char, kFileHeaderSize + kInfoHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    Put(header, 2, static_cast<std::uint32_t>(fileBytes));
    // The pixels start right after the two headers, at byte 54.
    Put(header, 10, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize));
    Put(header, 14, static_cast<std::uint32_t>(kInfoHeaderSize));
    Put(header, 18, static_cast<std::int32_t>(image.width()));
    // A positive height makes the rows bottom-up, which is why the loop below starts at the last
    // row.
    Put(header, 22, static_cast<std::int32_t>(image.height())); // bottom-up rows
    Put(header, 26, static_cast<std::uint16_t>(1));             // planes
    Put(header, 28, static_cast<std::uint16_t>(32));            // bits per pixel
    Put(header, 30, static_cast<std::uint32_t>(0));             // uncompressed
    Put(header, 34, static_cast<std::uint32_t>(pixelBytes));
    Put(header, 38, kPixelsPerMetre);
    Put(header, 42, kPixelsPerMetre);

    QByteArray bytes;
    // Reserving the full size avoids reallocating while the rows are appended.
    bytes.reserve(static_cast<qsizetype>(fileBytes));
    bytes.append(header.data(), static_cast<qsizetype>(header.size()));
    for (int y = image.height() - 1; y >= 0; --y) {
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                     static_cast<qsizetype>(rowBytes));
    }
    // Returns false if the write does not complete.
    return WriteProgramTempFile(path, bytes);
}

} // namespace tq580
