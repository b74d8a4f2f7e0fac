// The display as a picture, drawn without Qt: the window's display image at zoom 1, from the
// same artwork. The background bitmap, the dot bitmap and the 14 icons are turned into pixel
// arrays at build time (assets/tools/display_artwork.py); the lit dots are ANDed into the
// background and the lit icons ANDed in after them, each at its place in the segment table,
// as the window composes its display. The icons are the artwork's SVG files rasterised by the
// build, so their anti-aliased edges may differ from the window's by a few grey levels.
#pragma once

#include "display/LcdSegmentTable.h"
#include "display/RgbPicture.h"

#include <bitset>

namespace tq580 {

// The unscaled display, 324 × 144, with the `lit` segments drawn.
RgbPicture RenderDisplayPicture(const std::bitset<kLcdSegments>& lit);

} // namespace tq580
