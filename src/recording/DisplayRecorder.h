// A recording of the display: the picture at every 10 ms refresh goes in, an animated GIF comes
// out. Only changes make frames; each frame's delay is the time its picture stood, so the
// delays add up to the refreshes seen (in hundredths of a second). Frames are encoded as they
// complete: the recorder holds one picture, not the whole recording.
#pragma once

#include "display/RgbPicture.h"
#include "recording/GifAnimation.h"
#include "recording/RefreshFrames.h"

#include <cstdint>
#include <vector>

namespace tq580 {

class DisplayRecorder {
public:
    // The display as it stands at one refresh.
    void AddRefresh(const RgbPicture& picture);
    // Ends the recording: the GIF's bytes, empty when there was no refresh or encoding failed.
    std::vector<std::uint8_t> Finish();

    std::uint64_t Refreshes() const { return frames_.Refreshes(); }
    // Frames so far, the one in progress included.
    int FrameCount() const { return animation_.FrameCount() + (frames_.Current() ? 1 : 0); }
    // The latest picture, null before the first refresh.
    const RgbPicture* Current() const { return frames_.Current(); }

private:
    RefreshFrames frames_;
    GifAnimation animation_;
};

} // namespace tq580
