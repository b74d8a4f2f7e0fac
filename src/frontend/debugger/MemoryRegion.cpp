#include "frontend/debugger/MemoryRegion.h"

#include "core/CCpu.h"

#include <algorithm>
#include <array>

namespace tq580 {
namespace {

int ClampBank(const RegionShape& shape, int bank) {
    return std::clamp(bank, 0, shape.banks - 1);
}

} // namespace

RegionShape ShapeOf(const CCpu& chip, MemoryRegion region) {
    switch (region) {
    case MemoryRegion::CommonRam:
        return {0, CCpu::kBankCells, 2, 1};
    case MemoryRegion::BankedRam:
        return {CCpu::kBankCells, CCpu::kBankCells, 2,
                std::clamp(chip.bankCount, 1, static_cast<int>(CCpu::kBanks))};
    case MemoryRegion::LcdRam:
        return {0, CLCDRam::kAddresses, 2,
                std::clamp(chip.lcdBankCount, 1, static_cast<int>(CLCDRam::kBanks))};
    case MemoryRegion::ProgramMemory:
        return {0, std::min(chip.Model().programMask + 1, kProgramWords), 4, 1};
    }
    return {};
}

void ReadRegion(const CCpu& chip, MemoryRegion region, int bank,
                std::vector<std::uint16_t>& cells) {
    const RegionShape shape = ShapeOf(chip, region);
    bank = ClampBank(shape, bank);
    cells.resize(shape.cells);
    switch (region) {
    case MemoryRegion::ProgramMemory:
        // One copy of the whole memory: a refresh stays a few milliseconds even at 2 M words.
        std::copy_n(chip.progMem.get(), shape.cells, cells.begin());
        return;
    case MemoryRegion::LcdRam: {
        std::array<std::uint32_t, CLCDRam::kAddresses> row{};
        chip.lcd.ReadBank(static_cast<unsigned>(bank), row);
        std::transform(row.begin(), row.end(), cells.begin(),
                       [](std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFF); });
        return;
    }
    default:
        for (std::uint32_t i = 0; i < shape.cells; ++i) {
            cells[i] = ReadRegionCell(chip, region, bank, i);
        }
    }
}

std::uint16_t ReadRegionCell(const CCpu& chip, MemoryRegion region, int bank,
                             std::uint32_t offset) {
    const RegionShape shape = ShapeOf(chip, region);
    if (offset >= shape.cells) {
        return 0;
    }
    bank = ClampBank(shape, bank);
    switch (region) {
    case MemoryRegion::CommonRam: {
        const unsigned sfrLimit = chip.Map().sfrLimit;
        // The register file's main array, as the timers read it: model 0's second register
        // window is not what this address shows.
        if (offset < sfrLimit) {
            return static_cast<std::uint16_t>(chip.sfr.RawReg(offset));
        }
        return static_cast<std::uint16_t>(chip.commonRam[offset - sfrLimit] & 0xFF);
    }
    case MemoryRegion::BankedRam:
        return static_cast<std::uint16_t>(
            chip.bankedRam[static_cast<std::size_t>(bank) * CCpu::kBankCells + offset] & 0xFF);
    case MemoryRegion::LcdRam:
        return static_cast<std::uint16_t>(chip.lcd.ReadCell(static_cast<unsigned>(bank), offset) &
                                          0xFF);
    case MemoryRegion::ProgramMemory:
        return chip.ReadProgramWord(offset);
    }
    return 0;
}

bool WriteRegionCell(CCpu& chip, MemoryRegion region, int bank, std::uint32_t offset,
                     std::uint32_t value) {
    const RegionShape shape = ShapeOf(chip, region);
    if (offset >= shape.cells || value > shape.MaxValue()) {
        return false;
    }
    bank = ClampBank(shape, bank);
    const int v = static_cast<int>(value);
    switch (region) {
    case MemoryRegion::CommonRam: {
        const unsigned sfrLimit = chip.Map().sfrLimit;
        if (offset < sfrLimit) {
            // A plain store of the cell, not a register write: editing a value in the view must
            // not start a timer, compose a port, step a pointer or trip a watchpoint, as the
            // chip's own write to the register would.
            chip.sfr.regs[offset] = v;
        } else {
            chip.commonRam[offset - sfrLimit] = v;
        }
        return true;
    }
    case MemoryRegion::BankedRam:
        // Stored past the watchpoints too: the user's edit is not a write of the program.
        chip.bankedRam[static_cast<std::size_t>(bank) * CCpu::kBankCells + offset] = v;
        return true;
    case MemoryRegion::LcdRam:
        chip.lcd.WriteCell(static_cast<unsigned>(bank), offset, v);
        return true;
    case MemoryRegion::ProgramMemory: {
        const std::uint16_t word = static_cast<std::uint16_t>(value);
        chip.WriteProgram({&word, 1}, offset);
        return true;
    }
    }
    return false;
}

} // namespace tq580
