#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace tq580 {

// Display memory of the chip. The firmware fills it through the LCD data port on the
// emulation thread; the front panel copies banks out of it on its own thread every 10 ms.
//
// Every cell is a relaxed atomic 32-bit integer: the two threads never synchronise through
// this memory, they only need each cell to be read and written whole. On x86 a relaxed
// atomic load or store is an ordinary mov, so the emulation side pays nothing for it.
class CLCDRam {
public:
    static constexpr unsigned kBanks = 8;
    static constexpr unsigned kAddresses = 136;

    // LCD RAM starts out all zero.
    CLCDRam();
    virtual ~CLCDRam() = default;

    CLCDRam(const CLCDRam&) = delete;
    CLCDRam& operator=(const CLCDRam&) = delete;

    // Stores value in the cell; coordinates outside the array are ignored.
    void WriteCell(unsigned bank, unsigned address, int value);

    // The value last written to the cell; 0 for coordinates outside the array.
    [[nodiscard]] int ReadCell(unsigned bank, unsigned address) const;

    // Copies the kAddresses cells of the bank, address 0 first, into destination.
    // For a bank outside the array nothing is written to destination.
    void ReadBank(unsigned bank, std::uint32_t* destination) const;
    void ReadBank(unsigned bank, std::span<std::uint32_t, kAddresses> destination) const;

    // Sets all cells to 0.
    void ClearAll();

private:
    using Cell = std::atomic<std::int32_t>;
    static_assert(Cell::is_always_lock_free);
    static_assert(sizeof(Cell) == sizeof(std::int32_t));

    // Each cell holds the byte last written to it (0..255); stored inside the object.
    std::array<std::array<Cell, kAddresses>, kBanks> lcdCells;
};

} // namespace tq580
