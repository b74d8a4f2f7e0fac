/*
 * Tells an enlarged screenshot from a sharply drawn one. MeasureBlocks converts the picture to
 * grey and tiles it into ratio by ratio blocks, recording each block's lowest, highest and total
 * grey level. It then counts the blocks at an edge and, among those, the ones that are split
 * inside. ShrinkByRatio undoes a whole-number scale-up by plain sampling, so a scaled screenshot
 * can be read as a zoom-1 window.
 */
#include "Sharpness.h"

#include <algorithm>
#include <vector>

namespace tq580::e2e {
namespace {

// Grey levels closer than this count as the same (screen pixels carry no noise, but the
// artwork's flat areas may have faint gradients).
constexpr int kSame = 24;

// The low and high starting values are overwritten by the first pixel, because grey levels lie in
// 0 to 255.
struct Block {
    int low = 255;
    int high = 0;
    int sum = 0;
};

} // namespace

BlockSharpness MeasureBlocks(const QImage& image, int ratio) {
    BlockSharpness result;
    if (ratio < 2 || image.isNull()) {
        return result;
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Partial blocks at the right and bottom are dropped. For example, a width of 101 with ratio 2
    // gives 50 columns, and pixel column 100 is never read.
    const int columns = grey.width() / ratio;
    const int rows = grey.height() / ratio;
    std::vector<Block> blocks(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows * ratio; ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < columns * ratio; ++x) {
            Block& block = blocks[static_cast<std::size_t>((y / ratio) * columns + x / ratio)];
            block.low = std::min<int>(block.low, line[x]);
            block.high = std::max<int>(block.high, line[x]);
            block.sum += line[x];
        }
    }
    const int area = ratio * ratio;
    auto mean = [&](int bx, int by) {
        // The mean is an integer, so for ratio 3 a sum of 100 over 9 pixels gives 11.
        return blocks[static_cast<std::size_t>(by * columns + bx)].sum / area;
    };
    // The last block row and column are never judged, because they have no right or lower
    // neighbour to compare with.
    for (int by = 0; by + 1 < rows; ++by) {
        for (int bx = 0; bx + 1 < columns; ++bx) {
            const Block& block = blocks[static_cast<std::size_t>(by * columns + bx)];
            const bool split = block.high - block.low > kSame;
            const bool edge = split || std::abs(mean(bx, by) - mean(bx + 1, by)) > kSame ||
                              std::abs(mean(bx, by) - mean(bx, by + 1)) > kSame;
            result.edgeBlocks += edge ? 1 : 0;
            result.splitBlocks += split ? 1 : 0;
        }
    }
    return result;
}

QImage ShrinkByRatio(const QImage& image, int ratio) {
    if (ratio <= 1 || image.isNull()) {
        return image;
    }
    // FastTransformation keeps one source pixel per block and blends nothing, which matches the
    // uniform blocks of a scale-up.
    return image.scaled(image.width() / ratio, image.height() / ratio, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

} // namespace tq580::e2e
