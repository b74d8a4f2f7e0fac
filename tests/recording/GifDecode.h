// Decodes an animated GIF with giflib into whole pictures, one a frame, for the recording tests.
#pragma once

#include "display/RgbPicture.h"

#include <cstdint>
#include <cstring>
#include <gif_lib.h>
#include <string>
#include <vector>

namespace tq580::test {

// A frame is the whole composed canvas after its image is drawn, not just that image's rectangle.
struct DecodedFrame {
    RgbPicture picture;
    int delay = 0; // hundredths of a second
};

// ok stays false unless giflib opens and reads the whole file. Then width, height and frames are
// empty or zero.
struct DecodedGif {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool loops = false; // the NETSCAPE2.0 extension with a count of 0
    std::vector<DecodedFrame> frames;

    // The sum is in hundredths of a second. A frame with no graphics control block adds its delay
    // of -1.
    int TotalDelay() const {
        int sum = 0;
        for (const DecodedFrame& f : frames) {
            sum += f.delay;
        }
        return sum;
    }
};

// The source does not own the bytes: the string must outlive the decoding, and at is the next byte
// to hand out.
struct GifSource {
    const std::string* bytes;
    std::size_t at = 0;
};

// This is giflib's read callback. It copies up to length bytes from the current position and
// advances it; near the end it copies only what is left, so with 10 bytes left and 16 asked, 10
// are copied and 10 is returned.
inline int ReadGifSource(GifFileType* gif, GifByteType* into, int length) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t n =
        std::min(static_cast<std::size_t>(length), source->bytes->size() - source->at);
    std::memcpy(into, source->bytes->data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

// Each frame is drawn over the one before (nothing disposed) and kept as a whole picture.
inline DecodedGif DecodeGif(const std::string& bytes) {
    DecodedGif result;
    GifSource source{&bytes};
    int error = 0;
    // DGifOpen reads through the callback and returns null if the file cannot be opened as a GIF.
    GifFileType* gif = DGifOpen(&source, ReadGifSource, &error);
    if (gif == nullptr) {
        return result;
    }
    // DGifSlurp reads every image and extension block into memory before any drawing starts.
    if (DGifSlurp(gif) == GIF_OK) {
        result.ok = true;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        // The canvas starts white and each image is drawn over it, so pixels outside a frame's
        // rectangle keep the earlier frames' colours.
        RgbPicture canvas{gif->SWidth, gif->SHeight,
                          std::vector<std::uint32_t>(
                              static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0xFFFFFF)};
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            for (int e = 0; e < image.ExtensionBlockCount; ++e) {
                const ExtensionBlock& block = image.ExtensionBlocks[e];
                // The NETSCAPE2.0 application block is followed by a sub-block of 1 and a
                // little-endian loop count. A count of 0 means loop forever.
                if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                    std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 &&
                    e + 1 < image.ExtensionBlockCount) {
                    const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
                    result.loops = loop.ByteCount == 3 && loop.Bytes[0] == 1 &&
                                   loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
                }
            }
            // An image's own colour map is used if it has one, otherwise the file's global map.
            const ColorMapObject* map =
                image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
            const GifImageDesc& d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
                    // The colour is packed as 0xRRGGBB, the same layout RgbPicture uses, so frames
                    // compare directly with rendered pictures.
                    canvas
                        .pixels[static_cast<std::size_t>((d.Top + y) * canvas.width + d.Left + x)] =
                        (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
                }
            }
            GraphicsControlBlock control{};
            // The delay is -1 until a graphics control block for this image is found.
            DecodedFrame frame{canvas, -1};
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
                frame.delay = control.DelayTime;
            }
            // The frame holds its own copy of the canvas, so later drawing does not change it.
            result.frames.push_back(frame);
        }
    }
    // giflib's state is freed on both paths that reach here, whether the read succeeded or not.
    DGifCloseFile(gif, &error);
    return result;
}

} // namespace tq580::test
