/*
 * Merges equal consecutive refreshes into one frame, which is returned only when a different
 * picture arrives, when its count reaches 65535, or when Finish runs.
 */
#include "recording/RefreshFrames.h"

#include <utility>

namespace tq580 {

std::optional<TimedFrame> RefreshFrames::Add(const RgbPicture& picture) {
    ++refreshes_;
    if (pending_ && pending_->refreshes < kMaxFrameRefreshes && pending_->picture == picture) {
        ++pending_->refreshes;
        return std::nullopt;
    }
    std::optional<TimedFrame> done = std::exchange(pending_, TimedFrame{picture, 1});
    return done;
}

std::optional<TimedFrame> RefreshFrames::Finish() {
    return std::exchange(pending_, std::nullopt);
}

} // namespace tq580
