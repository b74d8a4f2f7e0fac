// When the family-3 peripherals are due for their service, counted on the chip's own time.
//
// The service comes once per 30 µs of the chip. The chip is paced at 66001 passes per 15.625 ms
// tick, so 30 µs are 66001 × 30 / 15625 = 126.72192 passes: 3125 services every 396006 passes,
// spread exactly by an accumulator, with no drift and no clock read. A slow host then makes the
// whole chip slower, timers included, but never changes what it computes.
//
// The clock only advances on passes that clock the core (not while it is stopped). For tests
// and the command-line runner the schedule can instead fire on every K-th check (call of Due).
#pragma once

#include <cstdint>

namespace tq580 {

class ServiceSchedule {
public:
    static constexpr std::uint64_t kServicesPerCycle = 3125;
    static constexpr std::uint64_t kPassesPerCycle = 396006;
    // Returned when no service count can ever be reached.
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};

    // The chip's own time (the default).
    void UseChipTime() { everyNth = 0; }
    // Due on the K-th, 2K-th, ... check since this call (K = 0 counts as 1).
    void UseCheckCount(std::uint32_t k) {
        everyNth = k == 0 ? 1 : k;
        checks = 0;
    }
    bool CountsChecks() const { return everyNth != 0; }

    // Model selection starts the chip's time afresh. A check count keeps running: it counts
    // from its own start, across restarts.
    void Restart() {
        phase = 0;
        due = false;
    }

    // Once at the start of every pass that clocks the core.
    void OnPass() {
        if (everyNth != 0) {
            return;
        }
        phase += kServicesPerCycle;
        if (phase >= kPassesPerCycle) {
            phase -= kPassesPerCycle;
            due = true;
        }
    }

    // Whether the service runs now; asked before every clock tick of the core.
    bool Due() {
        bool fire = false;
        if (everyNth != 0) {
            if (++checks == everyNth) {
                checks = 0;
                fire = true;
            }
        } else if (due) {
            due = false;
            fire = true;
        }
        services += fire ? 1u : 0u;
        return fire;
    }

    // For a halted core, which checks once per pass: the passes that run before the pass that
    // holds the n-th service from now (n >= 1), or kNever.
    std::uint64_t PassesBeforeService(std::uint64_t n) const;
    // The same n passes, one by one: OnPass and one Due each. Returns the services they hold.
    std::uint64_t Advance(std::uint64_t passes);

    // Services since the schedule was built: for measurements.
    std::uint64_t Services() const { return services; }

    // Everything the schedule holds, for chip snapshots.
    struct Saved {
        std::uint64_t phase = 0;
        std::uint64_t services = 0;
        std::uint32_t everyNth = 0;
        std::uint32_t checks = 0;
        bool due = false;
    };
    Saved Save() const { return {phase, services, everyNth, checks, due}; }
    void Restore(const Saved& s) {
        phase = s.phase;
        services = s.services;
        everyNth = s.everyNth;
        checks = s.checks;
        due = s.due;
    }

    friend bool operator==(const ServiceSchedule&, const ServiceSchedule&) = default;

private:
    std::uint64_t phase = 0; // in 1/kPassesPerCycle of a service
    std::uint64_t services = 0;
    std::uint32_t everyNth = 0;
    std::uint32_t checks = 0;
    bool due = false;
};

} // namespace tq580
