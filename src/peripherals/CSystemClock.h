// The system clock: turns every pass of the core's clocking into a main-clock tick and a
// sub-clock tick, which decide whether the core takes a cycle and whether the timers count.
#pragma once

namespace tq580 {

class CSystemClock {
public:
    virtual ~CSystemClock() = default;

    // Advance by one pass. With divider 1 and mode 1 (the only setting the chip uses) the
    // sub tick comes on every pass and the main tick on every pass but the very first.
    void Tick() {
        if (mode == 1) {
            ++mainCount;
            mainTick = 0;
            if (mainCount == 2) {
                mainCount = divider == 0 ? 1 : divider;
                mainTick = 1;
            }
        }
        if (mode == 1 || mode == 2) {
            ++subCount;
            subTick = 0;
            if (subCount == 1) {
                subCount = 0;
                subTick = 1;
            }
        }
    }

    // A tick leaves the clock as it is: once its counters have settled, any number of passes
    // can be taken at once.
    bool IsSteady() const {
        CSystemClock next = *this;
        next.Tick();
        return next == *this;
    }

    friend bool operator==(const CSystemClock&, const CSystemClock&) = default;

    int MainTick() const { return mainTick; }
    int SubTick() const { return subTick; }

    int divider = 1; // reload of the main counter (0 is taken as 1)
    int mainTick = 0;
    int subTick = 0;
    int mainCount = 0;
    int subCount = 0;
    int mode = 1; // 1: both clocks run; 2: only the sub clock; otherwise neither
};

} // namespace tq580
