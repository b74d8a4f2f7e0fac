// The register defaults the chip reset writes, in order, through the normal write path.
#pragma once

#include <cstdint>
#include <span>

namespace tq580 {

struct ResetWrite {
    enum class Kind : std::uint8_t {
        Write,    // write `value`
        ClearBit, // clear bit `value` with SetRegBit
        // The SYSCON value from a configuration bit of program memory.
        SysconFromWord12Bit9, // 16 plus bit 9 of program word 12
        SysconFromWord12Bit1, // bit 1 of program word 12
        SysconFromImageEnd,   // 16 plus bit 1 of program word (image word count − 4)
    };
    std::uint8_t reg;
    std::uint8_t value;
    Kind kind = Kind::Write;
};

// The reset table of a family and model index; empty when the reset writes no registers
// (RK7030P, names outside the model table, other families). Model selection reads it once.
std::span<const ResetWrite> ResetTableFor(int family, std::uint8_t modelIndex);

} // namespace tq580
