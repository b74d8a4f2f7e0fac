/*
 * Pixel helpers for the display, built on the fact that black segments on a white (all-ones)
 * background survive a bitwise AND. AndBlit composes with a QPainter raster operation.
 * StretchKeepDark resamples by ANDing every source pixel that a target pixel covers.
 */
#include "frontend/lcd/LcdImageOps.h"

#include <QPainter>
#include <algorithm>

namespace tq580 {

QImage BlankDisplayImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void AndBlit(QImage& target, const QImage& source, QPoint at) {
    if (source.isNull() || target.isNull()) {
        return;
    }
    QPainter painter(&target);
    // A white source pixel, with all bits set, leaves the target unchanged, while a black one
    // clears it.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(at, source.format() == QImage::Format_RGB32
                              ? source
                              : source.convertToFormat(QImage::Format_RGB32));
}

// Example shrinking 324 columns to 227: column 0 covers source [0, 1), while column 2 covers [2,
// 4) and so ANDs two pixels.
QImage StretchKeepDark(const QImage& source, int width, int height) {
    if (source.isNull() || width <= 0 || height <= 0) {
        return {};
    }
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    if (src.width() == width && src.height() == height) {
        return src.copy();
    }
    QImage out(width, height, QImage::Format_RGB32);
    const int sw = src.width();
    const int sh = src.height();
    // The source span of target index i is [i·s/t, (i+1)·s/t), never empty.
    auto span = [](int i, int s, int t) {
        // The products go through long long so that i·s cannot overflow an int on large images.
        const int first = static_cast<int>(static_cast<long long>(i) * s / t);
        const int end = static_cast<int>(static_cast<long long>(i + 1) * s / t);
        // When enlarging, the end can equal the start: 324 → 648 gives column 1 the span [0, 0),
        // widened here to [0, 1), so the pixel repeats.
        return std::pair{first, std::max(end, first + 1)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [y0, y1] = span(y, sh, height);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto [x0, x1] = span(x, sw, width);
            // All bits set is the identity of AND, so the covered pixels alone decide the result.
            QRgb value = 0xFFFFFFFFu;
            for (int sy = y0; sy < y1; ++sy) {
                const auto* srcLine = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
                for (int sx = x0; sx < x1; ++sx) {
                    value &= srcLine[sx];
                }
            }
            line[x] = value;
        }
    }
    return out;
}

} // namespace tq580
