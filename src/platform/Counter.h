// The high-resolution counter the emulation paces its peripherals with.
#pragma once

#include <chrono>
#include <cstdint>

namespace tq580 {

// Monotonic counter in nanoseconds; never 0 once the process runs.
inline std::uint64_t ReadCounter() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) |
           1u;
}

inline constexpr std::uint64_t kCounterFrequency = 1'000'000'000; // ticks per second

} // namespace tq580
