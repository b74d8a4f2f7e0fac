/*
 * Builds the byte forms of a copied display without touching a clipboard. Bitmap bytes are written
 * field by field in little-endian order, and MakeBmpFile reads the header size back out of a
 * packed bitmap to place its pixels. The HTML form is laid out with zero placeholders for its
 * offsets, which are filled in at the end. Its image points at a file named through TempPngName
 * and TempPngNumber.
 */
#include "export/ClipboardFormats.h"

#include <QBuffer>
#include <QImageWriter>
#include <QUrl>
#include <cstdint>
#include <limits>
#include <random>

namespace tq580 {

namespace {

void PutLe16(QByteArray& bytes, std::uint16_t value) {
    bytes.append(static_cast<char>(value & 0xFFu));
    bytes.append(static_cast<char>(value >> 8));
}

void PutLe32(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(static_cast<char>((value >> shift) & 0xFFu));
    }
}

// Reads four bytes at offset as a little-endian value, starting from the most significant byte at
// offset + 3; the caller must make sure the four bytes exist.
std::uint32_t GetLe32(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

// Writes value as exactly 8 decimal digits over the zeros that follow label.
void FillOffset(QByteArray& text, const char* label, qsizetype value) {
    const qsizetype at = text.indexOf(label) + static_cast<qsizetype>(qstrlen(label));
    // Each placeholder is 8 zeros and is replaced by 8 digits, so the text keeps its length and
    // the offsets measured earlier stay valid; 1234 becomes 00001234.
    const QByteArray digits = QByteArray::number(value).rightJustified(8, '0');
    text.replace(at, 8, digits);
}

} // namespace

QByteArray MakePackedDib(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return {};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::uint64_t>(rgb.width());
    const auto height = static_cast<std::uint64_t>(rgb.height());
    // Rows take 3 bytes a pixel, rounded up to a multiple of 4: a width of 3 gives (72 + 31) / 32
    // * 4 = 12 bytes, that is 9 pixel bytes and 3 of padding.
    const std::uint64_t stride = ((width * 24 + 31) / 32) * 4;
    const std::uint64_t imageSize = stride * height;
    // Keeps the pixels plus the 40-byte header within the int32 range, so every size written below
    // fits its field.
    if (imageSize > std::numeric_limits<std::int32_t>::max() - kDibHeaderSize) {
        return {};
    }

    QByteArray dib;
    dib.reserve(kDibHeaderSize + static_cast<qsizetype>(imageSize));
    PutLe32(dib, kDibHeaderSize);
    PutLe32(dib, static_cast<std::uint32_t>(width));
    PutLe32(dib, static_cast<std::uint32_t>(height)); // positive: bottom-up rows
    PutLe16(dib, 1);                                  // planes
    PutLe16(dib, 24);                                 // bits per pixel
    PutLe32(dib, 0);                                  // no compression
    PutLe32(dib, static_cast<std::uint32_t>(imageSize));
    PutLe32(dib, 0); // horizontal resolution
    PutLe32(dib, 0); // vertical resolution
    PutLe32(dib, 0); // colours used
    PutLe32(dib, 0); // important colours

    const auto padding = static_cast<qsizetype>(stride - width * 3);
    // Last row first, matching the positive height written in the header.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            dib.append(static_cast<char>(qBlue(row[x])));
            dib.append(static_cast<char>(qGreen(row[x])));
            dib.append(static_cast<char>(qRed(row[x])));
        }
        dib.append(padding, '\0');
    }
    return dib;
}

QByteArray MakeBmpFile(const QByteArray& packedDib) {
    if (packedDib.size() < kDibHeaderSize) {
        return {};
    }
    // For a 40-byte header and 12 pixel bytes the file is 14 + 52 = 66 bytes long, with the pixels
    // at 14 + 40 = 54.
    const auto fileSize = static_cast<std::uint32_t>(kBmpFileHeaderSize + packedDib.size());
    // A 24-bit bitmap has no palette: the pixels follow the header directly.
    const std::uint32_t pixelOffset = kBmpFileHeaderSize + GetLe32(packedDib, 0);
    QByteArray file("BM");
    PutLe32(file, fileSize);
    PutLe32(file, 0); // two reserved words
    PutLe32(file, pixelOffset);
    file.append(packedDib);
    return file;
}

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

QByteArray BuildImageFragment(const QByteArray& fileUrl) {
    return QByteArray("<html>") + "<img src=\"" + fileUrl + "\" alt=\"Border\" align=\"bottom\"/>" +
           "</html>";
}

QByteArray BuildHtmlFormat(const QByteArray& fragment) {
    QByteArray text;
    text += "Version:0.9\r\n";
    text += "StartHTML:00000000\r\n";
    text += "EndHTML:00000000\r\n";
    text += "StartFragment:00000000\r\n";
    text += "EndFragment:00000000\r\n";
    text += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";
    // Offsets are taken as the text grows, since the header lines before them already have their
    // final length.
    const qsizetype startHtml = text.size();
    text += "<html><body>\r\n";
    const qsizetype startFragment = text.size();
    text += "<!--StartFragment -->\r\n";
    text += fragment;
    text += "\r\n";
    const qsizetype endFragment = text.size();
    text += "<!--EndFragment-->\r\n";
    text += "</body>\r\n";
    text += "</html>\r\n";

    FillOffset(text, "StartHTML:", startHtml);
    // text.size() is already the full length here, because every fill keeps the length unchanged.
    FillOffset(text, "EndHTML:", text.size());
    FillOffset(text, "StartFragment:", startFragment);
    FillOffset(text, "EndFragment:", endFragment);
    return text;
}

QString TempPngName(int number) {
    return QStringLiteral("tmp%1.png").arg(number);
}

int TempPngNumber(std::time_t now) {
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(now));
    return static_cast<int>(generator() % 101u);
}

QByteArray FileUrlOf(const QString& absolutePath) {
    // Percent-encoded, so that a folder name with a quote or a space cannot break the
    // attribute it stands in; ordinary paths come out as "file://" + path.
    return QUrl::fromLocalFile(absolutePath).toEncoded();
}

} // namespace tq580
