/*
 * Sleeps until the next point on a fixed 64 Hz grid of the steady clock.
 */
#include "platform/PacingTick.h"

#include <thread>

namespace tq580 {

void WaitForNextPacingTick() {
    using Clock = std::chrono::steady_clock;
    const auto sinceEpoch = Clock::now().time_since_epoch();
    // Whole ticks since the epoch plus one: at 31.25 ms, 2 + 1 = 3, so the wait ends at 46.875 ms.
    const auto ticks = sinceEpoch / kPacingTick + 1;
    std::this_thread::sleep_until(
        Clock::time_point(std::chrono::duration_cast<Clock::duration>(kPacingTick * ticks)));
}

} // namespace tq580
