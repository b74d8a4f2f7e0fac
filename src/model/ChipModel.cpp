#include "model/ChipModel.h"

#include <array>
#include <cstddef>

namespace tq580 {
namespace {

// What a model-table row decides beyond its register map. The program mask follows the row
// on both core families; the rest matters to the family-3 core only.
struct RowFacts {
    std::uint32_t programMask;
    KeyEnabling keyEnabling;
    P1KeyWiring p1Keys;
    std::uint8_t displayExtraWords;
    bool lineOptionsOpenPortIrq;
};

// Indexed like kModelTable.
constexpr RowFacts kRowFacts[] = {
    {0x1FFFFF, KeyEnabling::Line7Live, {true, false, 8}, 0, false},   // RK7040
    {0x1FFF, KeyEnabling::ExtraLines, {true, true, 8}, 0, false},     // RK7021
    {0x1FFF, KeyEnabling::OptionedLines, {true, true, 8}, 0, true},   // RK7022
    {0x3FFF, KeyEnabling::LowLinesScan, {true, true, 8}, 64, false},  // RK7030
    {0x1FFFFF, KeyEnabling::LowLinesScan, {true, true, 8}, 0, false}, // RK7030P
    {0x7FFF, KeyEnabling::FourAndLine7, {true, true, 4}, 64, false},  // RK7050
};
static_assert(std::size(kRowFacts) == std::size(kModelTable));

constexpr std::size_t kRows = std::size(kModelTable) + 1; // the last: a name outside the table
constexpr std::size_t kFamilySlots = 3;                   // family 3, family 1, any other

ChipModel Describe(int family, std::size_t row) {
    ChipModel m;
    m.family = family;
    if (row < std::size(kModelTable)) {
        const ModelRow& named = kModelTable[row];
        const RowFacts& facts = kRowFacts[row];
        m.name = named.name;
        m.index = named.index;
        m.sfrCount = named.sfrCount;
        m.programMask = facts.programMask;
        if (family == kFamily3) {
            m.keyEnabling = facts.keyEnabling;
            m.p1Keys = facts.p1Keys;
            m.displayExtraWords = facts.displayExtraWords;
            m.lineOptionsOpenPortIrq = facts.lineOptionsOpenPortIrq;
        }
    }
    m.map = &RegisterMapFor(family, m.index);
    m.commonRamSize = family == kFamily1 ? 64 : family == kFamily3 ? m.map->commonRamSize : 0;
    m.stackBankOffset = family == kFamily1 ? 2 : 1;
    m.hasExecutor = (family == kFamily3 || family == kFamily1) && m.map->dataAccess;
    m.resetWrites = ResetTableFor(family, m.index);
    if (family == kFamily3) {
        m.display = m.index == 0   ? DisplayKind::Controller
                    : m.index <= 4 ? DisplayKind::DisplayBits
                                   : DisplayKind::Off;
    }
    return m;
}

using ModelGrid = std::array<std::array<ChipModel, kRows>, kFamilySlots>;

ModelGrid BuildGrid() {
    ModelGrid grid;
    constexpr int kFamilies[kFamilySlots] = {kFamily3, kFamily1, kFamilyNone};
    for (std::size_t f = 0; f < kFamilySlots; ++f) {
        for (std::size_t row = 0; row < kRows; ++row) {
            grid[f][row] = Describe(kFamilies[f], row);
        }
    }
    return grid;
}

std::size_t RowOf(std::string_view name) {
    for (std::size_t row = 0; row < std::size(kModelTable); ++row) {
        if (kModelTable[row].name == name) {
            return row;
        }
    }
    return kRows - 1;
}

} // namespace

const ChipModel& ChipModelFor(int family, std::string_view name) {
    static const ModelGrid grid = BuildGrid();
    const std::size_t slot = family == kFamily3 ? 0 : family == kFamily1 ? 1 : 2;
    return grid[slot][RowOf(name)];
}

} // namespace tq580
