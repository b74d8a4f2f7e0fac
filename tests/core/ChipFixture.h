// Builds a chip for one family and model name, the way the engine selects a model.
#pragma once

#include "core/CCpu.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace tq580::test {

// A family and model name to select; printed by GoogleTest in parameterised test names.
struct ChipModel {
    int family;
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const ChipModel& m) {
    return os << "family " << m.family << " \"" << m.name << "\"";
}

inline constexpr ChipModel kRK7040{kFamily3, "RK7040"};
inline constexpr ChipModel kRK7021{kFamily3, "RK7021"};
inline constexpr ChipModel kRK7022{kFamily3, "RK7022"};
inline constexpr ChipModel kRK7030{kFamily3, "RK7030"};
inline constexpr ChipModel kRK7030P{kFamily3, "RK7030P"};
inline constexpr ChipModel kRK7050{kFamily3, "RK7050"};
inline constexpr ChipModel kFamily1Chip{kFamily1, "RK7030"};

// The CCpu is large (program memory, banked RAM): always on the heap.
inline std::unique_ptr<CCpu> MakeChip(const char* name, int family = kFamily3, int banks = 16,
                                      int lcdBanks = 1) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(banks, lcdBanks, family, name, 0, 0, 0);
    return cpu;
}

inline std::unique_ptr<CCpu> MakeChip(const ChipModel& m, int banks = 16, int lcdBanks = 1) {
    return MakeChip(m.name, m.family, banks, lcdBanks);
}

// Enables data breakpoint 0 on a register index. With hitLimit n the entry triggers on the
// (n + 1)-th matching write.
inline void WatchRegister(CCpu& cpu, int reg, int hitLimit = 0, int matchKind = 0, int value = 0) {
    CRamBPM::Entry e;
    e.address = reg;
    e.value = value;
    e.hitLimit = hitLimit;
    e.matchKind = matchKind;
    e.enabled = 1;
    cpu.ramBreakpoints.SetBreakpoint(0, e);
}

// The value of a register with only these bits set; every bit must be of the same register.
template <typename... Bits>
int Mask(RegBit first, Bits... rest) {
    EXPECT_TRUE(first.Exists());
    int value = 1 << first.bit;
    [[maybe_unused]] const auto add = [&](RegBit b) {
        EXPECT_EQ(b.reg, first.reg) << "bits of two registers in one value";
        value |= 1 << b.bit;
    };
    (add(rest), ...);
    return value;
}

// Writes the bit's register with that bit set and every other bit clear.
inline void WriteOnly(CSFRRam& sfr, RegBit b) {
    sfr.WriteReg(b.reg, Mask(b));
}

// KSEL, the scan line selected: bits 0 to 3 of the key control register.
constexpr int Ksel(int line) {
    return line & 0x0F;
}

} // namespace tq580::test
