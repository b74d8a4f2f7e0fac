#include "core/ServiceSchedule.h"

namespace tq580 {
namespace {

// Passes the arithmetic below takes at once: far beyond any real skip, far below overflow.
constexpr std::uint64_t kMaxPasses = std::uint64_t{1} << 52;

} // namespace

std::uint64_t ServiceSchedule::PassesBeforeService(std::uint64_t n) const {
    if (n == 0 || n > kMaxPasses / kPassesPerCycle) {
        return kNever;
    }
    if (due) {
        // A service left pending by a pass that never checked fires at the next check.
        ServiceSchedule next = *this;
        const std::uint64_t fired = next.Advance(1);
        if (fired >= n) {
            return 0;
        }
        const std::uint64_t rest = next.PassesBeforeService(n - fired);
        return rest == kNever ? kNever : rest + 1;
    }
    if (everyNth != 0) {
        return (everyNth - checks) + (n - 1) * everyNth - 1;
    }
    // The n-th service comes in the first pass p with phase + p × 3125 >= n × 396006.
    const std::uint64_t needed = n * kPassesPerCycle - phase;
    const std::uint64_t pass = (needed + kServicesPerCycle - 1) / kServicesPerCycle;
    return pass - 1;
}

std::uint64_t ServiceSchedule::Advance(std::uint64_t passes) {
    std::uint64_t fired = 0;
    if (passes != 0 && due) {
        OnPass();
        fired += Due() ? 1u : 0u;
        --passes;
    }
    if (passes > kMaxPasses) {
        passes = kMaxPasses; // never asked for: callers cap their skips long before
    }
    std::uint64_t more = 0;
    if (everyNth != 0) {
        const std::uint64_t total = checks + passes;
        more = total / everyNth;
        checks = static_cast<std::uint32_t>(total % everyNth);
    } else {
        const std::uint64_t total = phase + passes * kServicesPerCycle;
        more = total / kPassesPerCycle;
        phase = total % kPassesPerCycle;
    }
    services += more;
    return fired + more;
}

} // namespace tq580
