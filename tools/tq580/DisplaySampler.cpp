/*
 * Reads the display at each refresh boundary of chip time and hands one picture per refresh to the
 * recorder. RefreshEndPass turns a refresh number into the pass at which it ends, using the ratio
 * of the refresh interval to the pacing tick reduced to lowest terms. CatchUp and TakeUpTo take
 * every refresh whose end pass has been reached, and Finish adds one more for a refresh the run
 * ends inside. Take draws the picture again only when the lit segments change.
 */
#include "DisplaySampler.h"

#include "display/DisplayPicture.h"
#include "platform/Pacer.h"

#include <array>
#include <chrono>
#include <numeric>

namespace tq580::tool {
namespace {

// A refresh interval in pacing ticks, as a reduced fraction (10 ms / 15.625 ms = 16 / 25).
constexpr std::int64_t kRefreshNs =
    std::chrono::duration_cast<std::chrono::nanoseconds>(kRefreshInterval).count();
constexpr std::int64_t kTickNs = Pacer::kTick.count();
// Reducing both lengths by their greatest common divisor keeps the fraction's terms, and so the
// product in RefreshEndPass, small.
constexpr std::int64_t kCommon = std::gcd(kRefreshNs, kTickNs);
constexpr auto kTicksNumerator = static_cast<std::uint64_t>(kRefreshNs / kCommon);
constexpr auto kTicksDenominator = static_cast<std::uint64_t>(kTickNs / kCommon);

} // namespace

std::uint64_t RefreshEndPass(std::uint64_t refresh) {
    // Multiplying before dividing rounds down once per refresh, so end passes do not drift the way
    // summed rounded intervals would.
    return refresh * CEmuEngine::kPassesPerTick * kTicksNumerator / kTicksDenominator;
}

DisplaySampler::DisplaySampler(const CEmuEngine& engine, DisplayRecorder& recorder)
    : engine_(engine), recorder_(recorder) {}

void DisplaySampler::TakeUpTo(std::uint64_t pass) {
    while (nextPass_ <= pass) {
        Take();
    }
}

void DisplaySampler::Finish(std::uint64_t pass) {
    CatchUp(pass);
    // next_ is the refresh in progress, so next_ - 1 is the last one taken; if it ended exactly at
    // `pass`, it already saw the end state and no extra refresh is taken.
    const std::uint64_t lastPass = next_ > 1 ? RefreshEndPass(next_ - 1) : 0;
    if (next_ == 1 || lastPass < pass) {
        Take();
    }
}

void DisplaySampler::Take() {
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> readout{};
    engine_.ReadLcd(0, readout);
    const std::bitset<kLcdSegments> lit = LitSegments(readout);
    // Drawing costs more than comparing the segments: only a change is drawn again.
    if (!lit_ || *lit_ != lit) {
        lit_ = lit;
        picture_ = RenderDisplayPicture(lit);
    }
    recorder_.AddRefresh(picture_);
    ++next_;
    // Advancing nextPass_ with next_ is what ends the loop in TakeUpTo.
    nextPass_ = RefreshEndPass(next_);
}

} // namespace tq580::tool
