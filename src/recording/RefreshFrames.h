// The frames of a display recording, one refresh at a time: the display is looked at every
// 10 ms, and a picture equal to the one before only makes that frame last longer. A frame's
// length is its number of refreshes, which is its delay in hundredths of a second.
#pragma once

#include "display/RgbPicture.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace tq580 {

// The display is looked at this often, in the window on the host's clock and in the tool on
// the chip's; it is also the unit of a GIF frame's delay.
inline constexpr std::chrono::milliseconds kRefreshInterval{10};

// A GIF delay is 16 bits of hundredths of a second; a picture held longer becomes several frames.
inline constexpr std::uint32_t kMaxFrameRefreshes = 0xFFFF;

struct TimedFrame {
    RgbPicture picture;
    std::uint32_t refreshes = 0;
};

class RefreshFrames {
public:
    // The display at one refresh. Returns the frame this completes: the one before when the
    // picture changed, or the held one when it reached the longest delay.
    std::optional<TimedFrame> Add(const RgbPicture& picture);
    // Ends the recording: the last frame, when there was any refresh.
    std::optional<TimedFrame> Finish();

    std::uint64_t Refreshes() const { return refreshes_; }
    // The picture of the frame in progress, null before the first refresh.
    const RgbPicture* Current() const { return pending_ ? &pending_->picture : nullptr; }

private:
    std::optional<TimedFrame> pending_;
    std::uint64_t refreshes_ = 0;
};

} // namespace tq580
