// The three down-counting timers. They have no registers of their own: prescaler select,
// reload and run bits are read from the register file at every load, directly from the main
// register array (never through the data path, so reading them has no side effects).
#pragma once

#include "core/CSFRRam.h"
#include "peripherals/CSystemClock.h"

#include <array>
#include <cstdint>

namespace tq580 {

template <int N>
class CTimer {
    static_assert(N >= 0 && N <= 2, "the chip has timers 0, 1 and 2");

public:
    // Prescale factor by the two-bit select of the timer's control register.
    static constexpr std::array<std::uint32_t, 4> kPrescale =
        N == 0   ? std::array<std::uint32_t, 4>{1, 4, 16, 64}
        : N == 1 ? std::array<std::uint32_t, 4>{4, 16, 64, 256}
                 : std::array<std::uint32_t, 4>{1, 2, 4, 8};

    virtual ~CTimer() = default;

    void Init(CSystemClock* systemClock, CSFRRam* registerFile) {
        clock = systemClock;
        registers = registerFile;
        counter = 0;
        overflow = 0;
    }

    // counter = (reload + 1) × prescale, both read now. Leaves the overflow flag alone.
    void Load() { counter = Period(); }

    bool IsCounting() const {
        if (registers == nullptr || clock == nullptr) {
            return false;
        }
        const TimerRegs& t = Regs();
        return registers->RawRegBit(t.run) == 1 && registers->RawRegBit(t.inhibit) == 0 &&
               clock->SubTick() == 1;
    }

    // Counts down; the tick after the counter reached 0 reloads it and raises the overflow.
    void Tick() {
        if (counter != 0) {
            --counter;
        } else {
            counter = Period();
            overflow = 1;
        }
    }

    // Ticks until the next overflow is raised: the counter runs down to 0 and the tick after
    // that overflows.
    std::uint64_t TicksToOverflow() const { return std::uint64_t{counter} + 1; }

    // `ticks` calls of Tick in a row, while the registers stay as they are.
    void Advance(std::uint64_t ticks) {
        if (ticks <= counter) {
            counter -= static_cast<std::uint32_t>(ticks);
            return;
        }
        const std::uint64_t afterFirst = ticks - TicksToOverflow();
        const std::uint64_t cycle = std::uint64_t{Period()} + 1;
        counter = static_cast<std::uint32_t>(cycle - 1 - afterFirst % cycle);
        overflow = 1;
    }

    bool TakeOverflow() {
        if (overflow == 1) {
            overflow = 0;
            return true;
        }
        return false;
    }

    int overflow = 0;
    std::uint32_t counter = 0;

private:
    const TimerRegs& Regs() const { return registers->Map().timers[N]; }

    std::uint32_t Period() const {
        if (registers == nullptr) {
            return 0;
        }
        const TimerRegs& t = Regs();
        const auto select =
            static_cast<unsigned>(registers->RawReg(t.control) >> t.selectShift) & 3;
        std::uint32_t reload = static_cast<std::uint32_t>(registers->RawReg(t.reloadLow));
        if (t.reloadHigh != kNoReg) {
            reload |= static_cast<std::uint32_t>(registers->RawReg(t.reloadHigh)) << 8;
        }
        return (reload + 1) * kPrescale[select];
    }

    CSystemClock* clock = nullptr;
    CSFRRam* registers = nullptr;
};

using CTimer0 = CTimer<0>;
using CTimer1 = CTimer<1>;
using CTimer2 = CTimer<2>;

} // namespace tq580
