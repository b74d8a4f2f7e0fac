// One of the chip's three down-counting timers. They have no registers of their own: prescaler
// select, reload and run bits are read from the register file at every load, directly from the
// main register array (never through the data path, so reading them has no side effects). What
// sets one timer apart from the others, its registers and traits, is its entry in the model's
// register map, which model selection hands it.
#pragma once

#include "model/RegisterMap.h"
#include "peripherals/CSystemClock.h"
#include "registers/CSFRRam.h"

#include <cstdint>

namespace tq580 {

class CTimer {
public:
    void Init(const TimerRegs& timerRegs, CSystemClock* systemClock, CSFRRam* registerFile) {
        regs = &timerRegs;
        clock = systemClock;
        registers = registerFile;
        counter = 0;
        overflow = 0;
    }

    // Its registers and traits in the selected model's map. Only valid after Init.
    const TimerRegs& Regs() const { return *regs; }

    // counter = (reload + 1) × prescale, both read now. Leaves the overflow flag alone.
    void Load() { counter = Period(); }

    bool IsCounting() const {
        if (regs == nullptr) {
            return false;
        }
        return registers->RawRegBit(regs->run) == 1 && registers->RawRegBit(regs->inhibit) == 0 &&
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
    std::uint32_t Period() const {
        if (regs == nullptr) {
            return 0;
        }
        const auto select =
            static_cast<unsigned>(registers->RawReg(regs->control) >> regs->selectShift) & 3;
        std::uint32_t reload = static_cast<std::uint32_t>(registers->RawReg(regs->reloadLow));
        if (regs->reloadHigh != kNoReg) {
            reload |= static_cast<std::uint32_t>(registers->RawReg(regs->reloadHigh)) << 8;
        }
        return (reload + 1) * regs->traits.prescale[select];
    }

    const TimerRegs* regs = nullptr; // set with the clock and the register file by Init
    CSystemClock* clock = nullptr;
    CSFRRam* registers = nullptr;
};

} // namespace tq580
