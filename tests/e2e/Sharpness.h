// Whether a screenshot of a scaled window was drawn at the screen's pixels or blown up from a
// picture of the window's own size.
//
// A picture enlarged `ratio` times by repeating pixels consists of uniform ratio x ratio blocks
// (aligned to the window's origin); one drawn at the screen's pixels has edges that run through
// such blocks. Among the blocks at an edge (differing from a neighbouring block, or not uniform
// themselves) the share of split ones tells the two apart: none for an enlarged picture, a good
// part for a sharp one.
#pragma once

#include <QImage>

namespace tq580::e2e {

struct BlockSharpness {
    int edgeBlocks = 0;  // blocks at an edge
    int splitBlocks = 0; // of those, blocks whose own pixels differ
};

// `image` starts at the window's origin; `ratio` is a whole number of at least 2.
BlockSharpness MeasureBlocks(const QImage& image, int ratio);

// The picture shrunk by `ratio` (one pixel of each block), to read it as a plain window.
QImage ShrinkByRatio(const QImage& image, int ratio);

} // namespace tq580::e2e
