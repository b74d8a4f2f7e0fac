// The pacer after a host that stalled (a suspended machine, a chip paused in the debugger): the
// lost time is not run as a burst of ticks; pacing starts afresh, so the ticks after the stall
// take their full time again. Only lower bounds on the real time are asserted: a busy host can
// only make the waits longer.

#include "platform/Pacer.h"

#include <gtest/gtest.h>
#include <thread>

namespace tq580 {
namespace {

using Clock = Pacer::Clock;

// Well past the point at which the pacer gives up catching up.
constexpr auto kStall = 3 * Pacer::kResyncBehind;

TEST(Pacer, TheTicksAfterAStallTakeTheirFullTime) {
    Pacer pacer;
    std::this_thread::sleep_for(kStall);
    const Clock::time_point start = Clock::now();
    pacer.WaitForNextTick(); // late: it starts afresh from now
    for (int i = 0; i < 4; ++i) {
        pacer.WaitForNextTick();
    }
    EXPECT_GE(Clock::now() - start, 4 * pacer.Tick());
}

TEST(Pacer, ASleepAfterAStallLastsTheTicksItCounts) {
    Pacer pacer(8);
    std::this_thread::sleep_for(kStall);
    Notifier bell;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(pacer.SleepForTicks(6, bell), 6u);
    EXPECT_GE(Clock::now() - start, 6 * pacer.Tick());
}

} // namespace
} // namespace tq580
