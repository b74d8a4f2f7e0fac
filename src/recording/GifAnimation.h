// An animated GIF written frame by frame through giflib, without Qt, for the display
// recordings of the tool and of the window.
//
// The animation loops for ever (the NETSCAPE2.0 extension with a count of 0): a recording is
// short, and a viewer that plays it again shows the keys pressed once more rather than a still
// end picture. Every frame covers the whole animation and has its own colour table: exact
// colours for a frame of at most 256 of them (a display drawn in greys always is), else each
// colour cut to 3 bits of red and green and 2 of blue.
#pragma once

#include "display/RgbPicture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tq580 {

class GifAnimation {
public:
    GifAnimation();
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Adds a frame shown for `delay` hundredths of a second (at most 65535). The first frame
    // sets the animation's size; a later frame of another size is cut, or padded with white, at
    // the right and bottom. Returns false when the frame could not be written: an empty or too
    // large first picture, or a failure of giflib; the animation is unusable from then on.
    bool AddFrame(const RgbPicture& picture, std::uint32_t delay);
    int FrameCount() const { return frames_; }

    // Ends the file and returns its bytes; empty when no frame was added or a step failed.
    std::vector<std::uint8_t> Finish();

private:
    struct Encoder;
    bool Start(int width, int height);

    std::unique_ptr<Encoder> encoder_;
    std::vector<std::uint8_t> bytes_;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
    bool failed_ = false;
};

} // namespace tq580
