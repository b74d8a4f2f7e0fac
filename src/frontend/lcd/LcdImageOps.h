// Pixel operations of the display: black segments drawn on white by AND, and the stretch that
// keeps dark pixels when the display shrinks. Images are QImage::Format_RGB32.
#pragma once

#include <QImage>
#include <QPoint>

namespace tq580 {

// A white-filled RGB32 image, the display's background when no bitmap is at hand.
QImage BlankDisplayImage(int width, int height);

// Combines `source` into `target` at `at` with a bitwise AND of the pixel values, at the
// source's own size, clipped to the target. An empty source draws nothing.
void AndBlit(QImage& target, const QImage& source, QPoint at);

// Stretches `source` to width × height. Every target pixel is the AND of the source pixels it
// covers (at least one), so when shrinking a dark pixel is never dropped in favour of a light
// one, and when enlarging pixels are repeated. A stretch to the same size is a plain copy.
QImage StretchKeepDark(const QImage& source, int width, int height);

} // namespace tq580
