/*
 * Passes each refresh to the frame timer and hands every completed frame to the GIF encoder, with
 * its refresh count as the delay.
 */
#include "recording/DisplayRecorder.h"

namespace tq580 {

void DisplayRecorder::AddRefresh(const RgbPicture& picture) {
    if (std::optional<TimedFrame> done = frames_.Add(picture)) {
        animation_.AddFrame(done->picture, done->refreshes);
    }
}

std::vector<std::uint8_t> DisplayRecorder::Finish() {
    // The last frame completes only here.
    if (std::optional<TimedFrame> last = frames_.Finish()) {
        animation_.AddFrame(last->picture, last->refreshes);
    }
    return animation_.Finish();
}

} // namespace tq580
