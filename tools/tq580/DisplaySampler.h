// The display refresh of the front panel on the chip's own time, for `run --record`: every
// 10 ms of chip time the display is read and drawn, and the recorder turns the changes into
// frames. Refresh j ends at pass j × 10 ms × (passes per second), rounded down, and sees the
// display as the chip left it after that pass; the refresh in which the run ends sees the end
// state. A run of N passes is thus the refreshes up to the first whose pass is N or more (at
// least one).
#pragma once

#include "display/LcdSegmentTable.h"
#include "display/RgbPicture.h"
#include "engine/CEmuEngine.h"
#include "recording/DisplayRecorder.h"

#include <bitset>
#include <cstdint>
#include <optional>

namespace tq580::tool {

// The pass at which refresh `refresh` (counted from 1) ends.
std::uint64_t RefreshEndPass(std::uint64_t refresh);

class DisplaySampler {
public:
    DisplaySampler(const CEmuEngine& engine, DisplayRecorder& recorder);

    // The chip has run `pass` passes, and the display has not changed since the last call:
    // takes every refresh that ended up to there. Called after every pass.
    void CatchUp(std::uint64_t pass) {
        if (pass >= nextPass_) {
            TakeUpTo(pass);
        }
    }
    // The pass at which the next refresh ends: where skipped idle passes have to stop.
    std::uint64_t NextRefreshPass() const { return nextPass_; }

    // The run ended after `pass` passes: the refresh under way sees the end state.
    void Finish(std::uint64_t pass);

private:
    void TakeUpTo(std::uint64_t pass);
    void Take();

    const CEmuEngine& engine_;
    DisplayRecorder& recorder_;
    std::uint64_t next_ = 1; // the refresh in progress
    std::uint64_t nextPass_ = RefreshEndPass(1);
    std::optional<std::bitset<kLcdSegments>> lit_;
    RgbPicture picture_;
};

} // namespace tq580::tool
