#include "platform/Pacer.h"

#include <algorithm>
#include <thread>

namespace tq580 {

Pacer::Pacer(int speed)
    : tick(std::chrono::duration_cast<Clock::duration>(kTick) / std::max(speed, 1)) {
    Start();
}

void Pacer::Start() {
    deadline = Clock::now();
}

void Pacer::WaitForNextTick() {
    deadline += tick;
    const Clock::time_point now = Clock::now();
    if (now < deadline) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    ResyncIfFarBehind(now);
}

std::uint64_t Pacer::SleepForTicks(std::uint64_t ticks, Notifier& bell) {
    // Far beyond any sleep (the longest is a few hours), short of overflowing the clock.
    constexpr std::uint64_t kLongest = std::uint64_t{1} << 24;
    ticks = std::clamp<std::uint64_t>(ticks, 1, kLongest);
    // Far behind (the chip was stopped, or the host stalled): that time is not the chip's to
    // catch up, here as at the pacing wait.
    ResyncIfFarBehind(Clock::now());
    bell.SleepUntil(deadline + tick * static_cast<Clock::rep>(ticks));
    const Clock::time_point now = Clock::now();
    const std::uint64_t begun =
        now < deadline
            ? 0
            : std::min<std::uint64_t>(ticks, static_cast<std::uint64_t>((now - deadline) / tick));
    deadline += tick * static_cast<Clock::rep>(begun);
    ResyncIfFarBehind(now);
    return begun;
}

void Pacer::ResyncIfFarBehind(Clock::time_point now) {
    if (now - deadline > kResyncBehind) {
        deadline = now;
    }
}

} // namespace tq580
