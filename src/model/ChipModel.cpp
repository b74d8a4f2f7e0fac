#include "model/ChipModel.h"

#include "model/InstructionSet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace tq580 {
namespace {

// What a model-table row decides beyond its register map. The program mask follows the row
// on both core families; the rest matters to the family-3 core only.
struct RowFacts {
    std::uint32_t programMask;
    KeyEnabling keyEnabling;
    P1KeyWiring p1Keys;
    std::uint8_t returnLines; // the lines of P0 wired to the key matrix
    std::uint8_t displayExtraWords;
    bool lineOptionsOpenPortIrq;
};

// Indexed like kModelTable.
constexpr RowFacts kRowFacts[] = {
    {0x1FFFFF, KeyEnabling::Line7Live, {true, false, 8}, 0xFF, 0, false},   // RK7040
    {0x1FFF, KeyEnabling::ExtraLines, {true, true, 8}, 0xFF, 0, false},     // RK7021
    {0x1FFF, KeyEnabling::OptionedLines, {true, true, 8}, 0xFF, 0, true},   // RK7022
    {0x3FFF, KeyEnabling::LowLinesScan, {true, true, 8}, 0xFF, 64, false},  // RK7030
    {0x1FFFFF, KeyEnabling::LowLinesScan, {true, true, 8}, 0xFF, 0, false}, // RK7030P
    {0x7FFF, KeyEnabling::FourAndLine7, {true, true, 4}, 0x8F, 64, false},  // RK7050
};
static_assert(std::size(kRowFacts) == std::size(kModelTable));

constexpr std::size_t kRows = std::size(kModelTable) + 1; // the last: a name outside the table
constexpr std::size_t kFamilySlots = 3;                   // family 3, family 1, any other

constexpr std::uint8_t LowLines(int count) {
    return static_cast<std::uint8_t>((1u << count) - 1u);
}

// The key matrix the register map and the wiring make: no return port, no keys. P1 lines are
// pin A as far as the port has them, pin B as far as they are wired to the matrix.
KeyMatrix DescribeKeys(const RegisterMap& map, std::uint8_t returnLines, const P1KeyWiring& p1) {
    KeyMatrix k;
    const PortRegs& p0 = map.ports[0];
    if (!p0.Exists()) {
        return k;
    }
    k.pinA[0] = {p0.data, static_cast<std::uint8_t>(returnLines & p0.width)};
    k.pinB[0] = {KeyMatrix::kGround, 0xFF};
    k.pinB[1] = {map.ko0, static_cast<std::uint8_t>(map.ko0 != kNoReg ? 0xFF : 0)};
    k.pinB[2] = {map.ko1, static_cast<std::uint8_t>(map.ko1 != kNoReg ? 0xFF : 0)};
    const PortRegs& port1 = map.ports[1];
    if (p1.wired && port1.Exists()) {
        const std::uint8_t wired = LowLines(p1.wiredLines);
        k.pinA[1] = {port1.data, static_cast<std::uint8_t>(wired & port1.width)};
        k.pinB[3] = {port1.data, wired};
    }
    return k;
}

int LineCount(const KeyPins& pins) {
    return pins.reg == kNoReg ? 0 : std::popcount(pins.lines);
}

ChipModel Describe(int family, std::size_t row) {
    ChipModel m;
    m.family = family;
    std::uint8_t returnLines = 0xFF; // the second family wires every line of P0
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
            returnLines = facts.returnLines;
            m.displayExtraWords = facts.displayExtraWords;
            m.lineOptionsOpenPortIrq = facts.lineOptionsOpenPortIrq;
        }
    }
    m.map = &RegisterMapFor(family, m.index);
    m.keys = DescribeKeys(*m.map, returnLines, m.p1Keys);
    m.programCounterMask = m.map->pcl == kNoReg ? 0 : m.map->pcu != kNoReg ? 0x1FFFF : 0xFFFF;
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

int KeyMatrix::PinACount() const {
    return LineCount(pinA[0]) + LineCount(pinA[1]);
}

int KeyMatrix::KeyCount() const {
    int drivers = 0;
    for (const KeyPins& p : pinB) {
        drivers += LineCount(p);
    }
    return PinACount() * drivers;
}

int ChipModel::StackCellMax() const {
    const int pushed =
        static_cast<int>((programCounterMask + static_cast<std::uint32_t>(MaxCallWords())) >> 8);
    return std::max(0xFF, pushed);
}

const ChipModel& ChipModelFor(int family, std::string_view name) {
    static const ModelGrid grid = BuildGrid();
    const std::size_t slot = family == kFamily3 ? 0 : family == kFamily1 ? 1 : 2;
    return grid[slot][RowOf(name)];
}

} // namespace tq580
