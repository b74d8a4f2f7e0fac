// Turns the chip's time into real time: the worker waits once per pacing tick, and each wait
// ends at a deadline that moves by exactly one tick. Pacing was made for a system timer of 64
// ticks a second: 66001 passes a tick run the chip at 4,224,064 passes a second.
//
// A host that is behind does not sleep and catches up; one that is far behind (a suspended
// machine, a stalled host) starts afresh from now instead of running the lost time as a burst.
// A speed factor shortens the tick, so that everything the chip does, its timers included,
// runs that many times faster.
#pragma once

#include "platform/Notifier.h"

#include <chrono>
#include <cstdint>

namespace tq580 {

class Pacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kTick{15'625'000}; // 1/64 s
    static constexpr std::chrono::milliseconds kResyncBehind{100};

    // Speed factor 1 or more; the tick is kTick / factor.
    explicit Pacer(int speed = 1);

    // The first tick begins now.
    void Start();
    // The wait before the next tick: until its deadline, which follows the last by one tick.
    void WaitForNextTick();
    // For a chip with nothing to do: sleeps until `ticks` more ticks have begun or `bell` rings,
    // whichever is first, and returns how many of those ticks have begun (0..ticks); they count
    // as waited. ticks is at least 1.
    std::uint64_t SleepForTicks(std::uint64_t ticks, Notifier& bell);

    Clock::duration Tick() const { return tick; }

private:
    void ResyncIfFarBehind(Clock::time_point now);

    Clock::duration tick;
    Clock::time_point deadline; // when the current tick began
};

} // namespace tq580
