// When the family-3 peripherals are due for their service: on wall-clock time, at most once per
// 30 microseconds of real time, or — for reproducible runs — on every K-th pass.
#pragma once

#include "platform/Counter.h"

#include <cstdint>

namespace tq580 {

class PeripheralTick {
public:
    static constexpr std::uint64_t kPeriodMicros = 30;
    // The wall clock is read on every kReadEvery-th call only: reading it costs more than a
    // whole pass, and a few passes are well below the 30 µs resolution of the service.
    static constexpr unsigned kReadEvery = 16;

    // Real time (the default).
    void UseWallClock() { everyNth = 0; }
    // Deterministic: due on the K-th, 2K-th, ... call since this object was built.
    void UseCallCount(std::uint32_t k) {
        everyNth = k == 0 ? 1 : k;
        calls = 0;
    }
    bool Deterministic() const { return everyNth != 0; }

    // Model selection marks the start of the first period.
    void Mark() { lastMark = ReadCounter(); }

    bool Due() {
        if (everyNth != 0) {
            if (++calls == everyNth) {
                calls = 0;
                return true;
            }
            return false;
        }
        if (++sinceRead < kReadEvery) {
            return false;
        }
        sinceRead = 0;
        return DueByWallClock();
    }

private:
    bool DueByWallClock() {
        const std::uint64_t now = ReadCounter();
        if (lastMark == 0 || now < lastMark) {
            return false;
        }
        if ((now - lastMark) * 1'000'000 / kCounterFrequency < kPeriodMicros) {
            return false;
        }
        lastMark = ReadCounter();
        return true;
    }

    std::uint64_t lastMark = 0;
    std::uint32_t everyNth = 0;
    std::uint32_t calls = 0;
    unsigned sinceRead = 0;
};

} // namespace tq580
