// The bytes of the three clipboard forms of a copied display: a packed device-independent
// bitmap, PNG, and the "HTML Format" text whose image points at a PNG file. Pure functions, so
// that every byte can be checked without a clipboard.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <ctime>

namespace tq580 {

// Clipboard format names. The bitmap travels under the name of the standard bitmap format
// (number 8 on desktops that number their formats); "PNG" and "HTML Format" are registered by
// name. The desktop's usual types carry the same image for ordinary Linux applications.
inline constexpr const char* kDibFormat = "CF_DIB";
inline constexpr const char* kPngFormat = "PNG";
inline constexpr const char* kHtmlFormat = "HTML Format";
inline constexpr const char* kPngMime = "image/png";
inline constexpr const char* kBmpMime = "image/bmp";
inline constexpr const char* kHtmlMime = "text/html";

inline constexpr int kDibHeaderSize = 40;
inline constexpr int kBmpFileHeaderSize = 14;

// Packed bitmap of a 32-bit image: the 40-byte header (positive height, so rows run bottom-up;
// 1 plane; 24 bits; no compression; image size filled in; resolutions and colour counts 0)
// followed by the rows as blue, green, red, each padded to a multiple of 4 bytes. Empty when the
// image is empty or too large for the header's 32-bit size.
QByteArray MakePackedDib(const QImage& image);

// A .bmp file of the same bitmap: the 14-byte file header in front of a packed bitmap.
QByteArray MakeBmpFile(const QByteArray& packedDib);

// PNG encoding of the image; empty when the encoder fails.
QByteArray EncodePng(const QImage& image);

// The fragment that the HTML form wraps: an image element pointing at the PNG file.
QByteArray BuildImageFragment(const QByteArray& fileUrl);

// The HTML clipboard text around a fragment: the five header lines with their 8-digit offsets
// filled in, the document, and no terminating zero byte. StartHTML is the offset of the
// document's "<html>", EndHTML the total length, StartFragment and EndFragment the offsets of
// the two fragment comments.
QByteArray BuildHtmlFormat(const QByteArray& fragment);

// Name of the temporary PNG file for a copy: "tmp" + number + ".png".
QString TempPngName(int number);

// The number 0..100 of the temporary PNG file, from a generator seeded with the copy's time in
// seconds: two copies within the same second share a file.
int TempPngNumber(std::time_t now);

// The file URL the HTML form points at, for an absolute local path.
QByteArray FileUrlOf(const QString& absolutePath);

} // namespace tq580
