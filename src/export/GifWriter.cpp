/*
 * Encodes one image as a single-frame GIF through giflib and collects the output in a QByteArray.
 * Qt first reduces the image to an 8-bit indexed copy, whose colour table becomes the GIF's global
 * colour map. giflib then receives the screen and image descriptors and one row of indices per
 * line. GifResources releases the map and the encoder on every return.
 */
#include "export/GifWriter.h"

#include <gif_lib.h>
#include <vector>

namespace tq580 {

namespace {

// giflib's write callback: UserData is the QByteArray given to EGifOpen, and returning length
// reports every byte as taken.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<QByteArray*>(gif->UserData);
    bytes->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Frees giflib's colour map and closes the encoder on every way out.
struct GifResources {
    ColorMapObject* map = nullptr;
    GifFileType* gif = nullptr;
    ~GifResources() {
        if (gif != nullptr) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
        if (map != nullptr) {
            GifFreeMapObject(map);
        }
    }
};

} // namespace

QByteArray EncodeGif(const QImage& image) {
    // GIF widths and heights are 16-bit fields.
    constexpr int kMaxSide = 0xFFFF;
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) {
        return {};
    }
    // Qt keeps the exact colours of an image that has at most 256 of them.
    const QImage indexed =
        image.convertToFormat(QImage::Format_RGB32)
            .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QList<QRgb> table = indexed.colorTable();
    if (table.isEmpty() || table.size() > 256) {
        return {};
    }
    // A GIF colour map has a power-of-two size of at least 2; the unused entries stay black.
    const int bits = GifBitSize(static_cast<int>(table.size()));
    // GifBitSize gives the bits needed for the entry count: 5 colours need 3 bits, so the map has
    // 8 entries and the last 3 stay black.
    std::vector<GifColorType> colours(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QRgb colour = table[i];
        colours[static_cast<std::size_t>(i)] = GifColorType{
            static_cast<GifByteType>(qRed(colour)), static_cast<GifByteType>(qGreen(colour)),
            static_cast<GifByteType>(qBlue(colour))};
    }

    QByteArray bytes;
    GifResources resources;
    resources.map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    int error = 0;
    resources.gif = EGifOpen(&bytes, AppendToBuffer, &error);
    if (resources.map == nullptr || resources.gif == nullptr) {
        return {};
    }
    const int width = indexed.width();
    const int height = indexed.height();
    // Colour resolution of bits, background index 0 and the global map; the image covers the whole
    // screen from 0,0, is not interlaced and has no local map.
    if (EGifPutScreenDesc(resources.gif, width, height, bits, 0, resources.map) == GIF_ERROR ||
        EGifPutImageDesc(resources.gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) {
        return {};
    }
    std::vector<GifByteType> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const uchar* line = indexed.constScanLine(y);
        // EGifPutLine takes a writable line, so each read-only scan line is copied into row first.
        row.assign(line, line + width);
        if (EGifPutLine(resources.gif, row.data(), width) == GIF_ERROR) {
            return {};
        }
    }
    GifFileType* gif = resources.gif;
    // Cleared before closing, so the destructor does not close the encoder a second time.
    resources.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        return {};
    }
    return bytes;
}

} // namespace tq580
