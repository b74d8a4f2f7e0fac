// The memories the debugger's hex view shows, and the one place where it reads and writes them
// in the chip. Every access here is a plain load or store of a cell: the view looks at the chip
// and sets cells, it never runs the chip's read or write paths.
#pragma once

#include <cstdint>
#include <vector>

namespace tq580 {

class CCpu;

enum class MemoryRegion {
    CommonRam,     // data addresses 0x00..0x7F: the registers, then common RAM
    BankedRam,     // one bank of the banked window, data addresses 0x80..0xFF
    LcdRam,        // one bank of display memory
    ProgramMemory, // 16-bit words
};

struct RegionShape {
    std::uint32_t base = 0;  // address of the first cell, as the firmware names it
    std::uint32_t cells = 0; // cells in one bank
    int digits = 2;          // hex digits of a cell: 2 for bytes, 4 for words
    int banks = 1;           // banks to choose from (1: no bank choice)

    std::uint32_t MaxValue() const { return digits == 2 ? 0xFFu : 0xFFFFu; }
    bool Contains(std::uint32_t address) const { return address >= base && address - base < cells; }
    friend bool operator==(const RegionShape&, const RegionShape&) = default;
};

// The region's extent on the selected model.
RegionShape ShapeOf(const CCpu& chip, MemoryRegion region);

// Replaces `cells` with the region's bank (clamped to the model's banks), one entry a cell.
void ReadRegion(const CCpu& chip, MemoryRegion region, int bank, std::vector<std::uint16_t>& cells);
std::uint16_t ReadRegionCell(const CCpu& chip, MemoryRegion region, int bank, std::uint32_t offset);

// Stores `value` in the cell `offset` cells into the region's bank. False (nothing written)
// when the cell or the value is outside the region.
bool WriteRegionCell(CCpu& chip, MemoryRegion region, int bank, std::uint32_t offset,
                     std::uint32_t value);

} // namespace tq580
