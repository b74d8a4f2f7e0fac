// GIF encoding through giflib: Qt reads GIF but does not write it.
#pragma once

#include <QByteArray>
#include <QImage>

namespace tq580 {

// One-frame GIF of the image. An image of at most 256 colours keeps its colours exactly; a
// richer one is reduced to a 256-colour palette first. Empty when the image is empty, larger
// than a GIF can describe, or giflib fails.
QByteArray EncodeGif(const QImage& image);

} // namespace tq580
