/*
 * Holds display cells as atomics in a bank by address grid, written and read one cell at a time.
 * Writes outside the grid are dropped, and reads outside it return 0. Relaxed ordering keeps each
 * cell whole but orders no cell against another, so a ReadBank copy can mix older and newer cells.
 */
#include "peripherals/CLCDRam.h"

namespace tq580 {

CLCDRam::CLCDRam() {
    ClearAll();
}

void CLCDRam::WriteCell(unsigned bank, unsigned address, int value) {
    if (bank < kBanks && address < kAddresses) {
        lcdCells[bank][address].store(static_cast<std::int32_t>(value), std::memory_order_relaxed);
    }
}

int CLCDRam::ReadCell(unsigned bank, unsigned address) const {
    if (bank < kBanks && address < kAddresses) {
        return lcdCells[bank][address].load(std::memory_order_relaxed);
    }
    return 0;
}

// destination must hold kAddresses entries; a bank out of range leaves it untouched.
void CLCDRam::ReadBank(unsigned bank, std::uint32_t* destination) const {
    if (bank >= kBanks) {
        return;
    }
    const auto& cells = lcdCells[bank];
    for (unsigned address = 0; address < kAddresses; ++address) {
        destination[address] =
            static_cast<std::uint32_t>(cells[address].load(std::memory_order_relaxed));
    }
}

void CLCDRam::ReadBank(unsigned bank, std::span<std::uint32_t, kAddresses> destination) const {
    ReadBank(bank, destination.data());
}

void CLCDRam::ClearAll() {
    for (auto& bankCells : lcdCells) {
        for (auto& cell : bankCells) {
            cell.store(0, std::memory_order_relaxed);
        }
    }
}

} // namespace tq580
