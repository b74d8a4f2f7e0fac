/*
 * Encodes an animated GIF into memory. Start opens a giflib encoder whose output callback appends
 * to bytes_, then writes a logical screen with no global colour table and a looping application
 * extension. Each AddFrame then writes a graphics control block, a full-size image descriptor with
 * the frame's own colour table, and every row of indices. The first AddFrame calls Start, so the
 * first picture fixes width_ and height_ for every later frame. A failure sets failed_, after
 * which AddFrame returns false and Finish returns nothing; a successful Finish closes the encoder,
 * which writes the trailer, and hands out the bytes.
 */
#include "recording/GifAnimation.h"

#include <algorithm>
#include <array>
#include <gif_lib.h>
#include <unordered_map>
#include <utility>

namespace tq580 {

// Owns the giflib handle and closes it on every path that drops the encoder; Finish takes the
// handle out first so that it can close it itself and check the result.
struct GifAnimation::Encoder {
    GifFileType* gif = nullptr;
    ~Encoder() {
        if (gif != nullptr) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
    }
};

namespace {

constexpr int kMaxSide = 0xFFFF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// giflib's output function. UserData is the bytes_ vector that Start passed to EGifOpen, and
// returning the full length tells giflib that every byte was taken.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

// The frame's pixels at the animation's size.
std::vector<std::uint32_t> FitTo(const RgbPicture& picture, int width, int height) {
    // A picture of the same size is returned as it is. Otherwise, a 3×2 picture in a 4×4 animation
    // fills columns 0–2 of rows 0–1 and leaves column 3 and rows 2–3 white.
    if (picture.width == width && picture.height == height) {
        return picture.pixels;
    }
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
    for (int y = 0; y < std::min(height, picture.height); ++y) {
        for (int x = 0; x < std::min(width, picture.width); ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] = picture.At(x, y);
        }
    }
    return pixels;
}

// 3 bits of red, 3 of green, 2 of blue: the colours of a frame that has more than 256.
std::uint32_t Reduced(std::uint32_t rgb) {
    // The mask keeps the top 3 bits of the red and green bytes and the top 2 of blue, so 0x123456
    // becomes 0x002040; there are only 8×8×4 = 256 possible results, so every index fits in a
    // byte.
    return rgb & 0xE0E0C0u;
}

// A frame as colour indices and its colour table.
struct IndexedFrame {
    std::vector<GifByteType> indices;
    std::vector<GifColorType> colours;
};

// The first pass only counts distinct colours and stops at the 257th. The second pass gives each
// colour the next index in the order it first appears.
IndexedFrame Index(const std::vector<std::uint32_t>& pixels) {
    IndexedFrame frame;
    frame.indices.resize(pixels.size());
    std::unordered_map<std::uint32_t, GifByteType> slots;
    bool reduce = false;
    for (const std::uint32_t pixel : pixels) {
        slots.try_emplace(pixel & 0xFFFFFFu, GifByteType{0});
        if (slots.size() > 256) {
            reduce = true;
            break;
        }
    }
    slots.clear();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t rgb = reduce ? Reduced(pixels[i]) : pixels[i] & 0xFFFFFFu;
        const auto [slot, added] =
            slots.try_emplace(rgb, static_cast<GifByteType>(frame.colours.size()));
        if (added) {
            frame.colours.push_back(GifColorType{static_cast<GifByteType>(rgb >> 16),
                                                 static_cast<GifByteType>(rgb >> 8),
                                                 static_cast<GifByteType>(rgb)});
        }
        frame.indices[i] = slot->second;
    }
    // A colour table has a power-of-two size of at least 2; the unused entries stay black.
    frame.colours.resize(static_cast<std::size_t>(1)
                             << GifBitSize(static_cast<int>(frame.colours.size())),
                         GifColorType{0, 0, 0});
    return frame;
}

} // namespace

GifAnimation::GifAnimation() = default;
GifAnimation::~GifAnimation() = default;

bool GifAnimation::Start(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    encoder_ = std::make_unique<Encoder>();
    int error = 0;
    encoder_->gif = EGifOpen(&bytes_, AppendBytes, &error);
    if (encoder_->gif == nullptr) {
        return false;
    }
    // Frame delays and the loop are GIF89a; a streamed file must say so before the header.
    EGifSetGifVersion(encoder_->gif, true);
    // Colour resolution 8, background 0 and no global colour table, so every frame must bring its
    // own.
    if (EGifPutScreenDesc(encoder_->gif, width, height, 8, 0, nullptr) == GIF_ERROR) {
        return false;
    }
    static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                               'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForEver[] = {1, 0, 0}; // sub-block 1, count 0
    if (EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(encoder_->gif, sizeof kApplication, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(encoder_->gif, sizeof kLoopForEver, kLoopForEver) == GIF_ERROR ||
        EGifPutExtensionTrailer(encoder_->gif) == GIF_ERROR) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool GifAnimation::AddFrame(const RgbPicture& picture, std::uint32_t delay) {
    if (failed_) {
        return false;
    }
    // Only the first frame opens the file. If that fails, failed_ is set, so no later frame can
    // start it again with another size.
    if (frames_ == 0 && !Start(picture.width, picture.height)) {
        failed_ = true;
        return false;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // A longer delay is clipped to 65535, not split into several frames.
    control.DelayTime = static_cast<int>(std::min<std::uint32_t>(delay, kMaxSide));
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);

    const IndexedFrame frame = Index(FitTo(picture, width_, height_));
    ColorMapObject* map =
        GifMakeMapObject(static_cast<int>(frame.colours.size()), frame.colours.data());
    GifFileType* gif = encoder_->gif;
    // Every frame is placed at 0,0 at the full animation size and is not interlaced. If the map is
    // null, both writes are skipped.
    bool ok = map != nullptr &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
                  GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, width_, height_, false, map) != GIF_ERROR;
    if (map != nullptr) {
        GifFreeMapObject(map); // the encoder keeps its own copy
    }
    for (int y = 0; ok && y < height_; ++y) {
        // indices holds width_ × height_ entries row after row, because FitTo returned exactly
        // that many pixels; the cast only meets EGifPutLine's non-const parameter.
        auto* row = const_cast<GifByteType*>(frame.indices.data()) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        ok = EGifPutLine(gif, row, width_) != GIF_ERROR;
    }
    if (!ok) {
        failed_ = true;
        return false;
    }
    ++frames_;
    return true;
}

std::vector<std::uint8_t> GifAnimation::Finish() {
    // Destroying the encoder closes the handle without checking the result; bytes_ is kept and not
    // returned.
    if (failed_ || frames_ == 0) {
        encoder_.reset();
        return {};
    }
    // The handle leaves the encoder before it is destroyed, so it is closed once, here, where the
    // trailer goes into bytes_ and the result is checked.
    GifFileType* gif = std::exchange(encoder_->gif, nullptr);
    encoder_.reset();
    int error = 0;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        return {};
    }
    failed_ = true; // finished: nothing more goes in
    return std::move(bytes_);
}

} // namespace tq580
