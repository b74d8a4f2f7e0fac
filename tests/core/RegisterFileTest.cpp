// The register file: set-up, storage, the model-0 register window, the rules the write handlers
// apply before a store (bank limits, pointer bits, the LCD bank), SetRegBit, held keys, the
// named accessors and the data breakpoint check of WriteReg.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tq580 {
namespace {

using test::ChipModel;
using test::MakeChip;
using test::WatchRegister;

using test::kFamily1Chip;
using test::kRK7021;
using test::kRK7022;
using test::kRK7030;
using test::kRK7030P;
using test::kRK7040;
using test::kRK7050;

// ---- Set-up ----------------------------------------------------------------------------------

struct SetUpCase {
    // The family and name handed to SelectModel.
    ChipModel model;
    unsigned cells;                  // size of the register file
    std::map<unsigned, int> nonZero; // every other cell reads 0
};

// Non-zero cells after selecting RK7021 or RK7022: register 4 holds 0x80, the bit 7 that FSR1
// keeps, and three more cells start at 0xFF or 0xF0.
const std::map<unsigned, int> kModels1Cells{{4, 0x80}, {45, 0xFF}, {47, 0xFF}, {51, 0xF0}};
// RK7030 and RK7030P add register 49 at 0xFF to the model-1 set.
const std::map<unsigned, int> kModels23Cells{
    {4, 0x80}, {45, 0xFF}, {47, 0xFF}, {49, 0xFF}, {51, 0xF0}};
// Family 1 starts from the same cells whatever the name; register 9 is its FSR1 with bit 7 set,
// and register 14 its SYSCON, 0x11 with GIE (bit 3) clear.
const std::map<unsigned, int> kFamily1Cells{
    {6, 0xFF},  {9, 0x80},  {14, 0x11}, {32, 0x20}, {33, 4},    {35, 0xFF}, {36, 0xFF},
    {37, 0xFF}, {38, 0x33}, {39, 3},    {41, 2},    {48, 0xF0}, {62, 0x33},
};

// An unknown family-3 name gets a register file of 0 cells and no non-zero cell, while unknown or
// model-0 names in family 1 still get the family's 64 cells.
const std::vector<SetUpCase> kSetUpCases{
    // P2's direction keeps 4 bits; the ports all compose to 0 from zero latches.
    {kRK7040, 68, {{4, 0x80}, {33, 0xF0}, {51, 0xFF}, {57, 0xFF}, {60, 0x0F}, {63, 0x33}}},
    {kRK7021, 59, kModels1Cells},
    {kRK7022, 59, kModels1Cells},
    {kRK7030, 59, kModels23Cells},
    {kRK7030P, 68, kModels23Cells},
    // P0 reads the pattern of its configuration 0x0E.
    {kRK7050, 52, {{4, 0x80}, {16, 0x8F}, {41, 0x0E}, {46, 3}, {48, 0x70}}},
    {kFamily1Chip, 64, kFamily1Cells},
    {{kFamily1, "RK7040"}, 64, kFamily1Cells},
    {{kFamily1, "XYZ"}, 64, kFamily1Cells},
    {{kFamily3, "XYZ"}, 0, {}},
};

TEST(RegisterFileSetUpTest, EveryCellIsZeroApartFromTheInitialWrites) {
    for (const SetUpCase& c : kSetUpCases) {
        SCOPED_TRACE(::testing::Message() << c.model);
        // Start from a dirty register file of another model, then select this one.
        auto cpu = MakeChip(kRK7040);
        CSFRRam& sfr = cpu->sfr;
        // Every kind of state the selection must reset is dirtied first: both register arrays, the
        // port latches, a held key and internalAccess.
        sfr.regs.fill(0x5A);
        sfr.windowRegs.fill(0x5A);
        sfr.portLatch.fill(0x77);
        sfr.HoldAdd(49, 1, 1);
        sfr.internalAccess = 1;
        cpu->SelectModel(16, 1, c.model.family, c.model.name, 0, 0, 0);

        // All kCells cells are compared, not only the model's regCount, so a cell beyond the
        // model's file must read 0 as well.
        for (unsigned r = 0; r < CSFRRam::kCells; ++r) {
            const auto it = c.nonZero.find(r);
            EXPECT_EQ(sfr.regs[r], it == c.nonZero.end() ? 0 : it->second) << "register " << r;
        }
        for (unsigned i = 0; i < CSFRRam::kWindowCells; ++i) {
            EXPECT_EQ(sfr.windowRegs[i], 0) << "window cell " << i;
        }
        for (int latch : sfr.portLatch) {
            EXPECT_EQ(latch, 0);
        }
        EXPECT_TRUE(sfr.Holds().empty());
        EXPECT_EQ(sfr.internalAccess, 0);

        // The last cell of the file (a key scan output on most models) takes a write.
        EXPECT_EQ(sfr.Map().regCount, c.cells);
        // Skipped for the unknown model, whose file has no cells to write.
        if (c.cells > 0) {
            sfr.WriteReg(c.cells - 1, 0xA5);
            EXPECT_EQ(sfr.ReadReg(c.cells - 1), 0xA5);
        }
    }
}

// Writes and SetPC store nothing on a model with no register file, not even the bit 7 that
// register 4 would otherwise get, and GetPC reads 0.
TEST(RegisterFileSetUpTest, ModelOutsideTheTableHasNoRegisterFile) {
    auto cpu = MakeChip("XYZ");
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(10, 0x12);
    sfr.WriteReg(4, 0x12);
    sfr.SetPC(0x1234);
    for (unsigned r = 0; r < CSFRRam::kCells; ++r) {
        ASSERT_EQ(sfr.regs[r], 0) << "register " << r;
    }
    EXPECT_EQ(sfr.GetPC(), 0u);
}

// ---- Storage ---------------------------------------------------------------------------------

TEST(RegisterFileStorageTest, ReadGivesTheLowByteAndWriteStoresTheLowByte) {
    auto cpu = MakeChip(kRK7030);
    CSFRRam& sfr = cpu->sfr;
    // A cell holding more than 8 bits reads back its low byte only: 0x1AB reads 0xAB.
    sfr.regs[10] = 0x1AB;
    EXPECT_EQ(sfr.ReadReg(10), 0xAB);
    sfr.WriteReg(10, 0x3CD);
    EXPECT_EQ(sfr.regs[10], 0xCD);
    // -1 is stored as its low byte, 0xFF.
    sfr.WriteReg(10, -1);
    EXPECT_EQ(sfr.regs[10], 0xFF);
}

// ForceRegBit changes the stored bit directly: neither the FSR1 bit-7 rule nor the breakpoint on
// register 4 sees it.
TEST(RegisterFileStorageTest, ForceRegBitStoresDirectlyWithoutHandlerOrBreakpoint) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    WatchRegister(*cpu, 4);
    // FSR1: a handled write would keep bit 7 at 1.
    sfr.ForceRegBit(4, 7, 0);
    EXPECT_EQ(sfr.regs[4], 0x00);
    sfr.ForceRegBit(4, 2, 1);
    EXPECT_EQ(sfr.regs[4], 0x04);
    EXPECT_EQ(cpu->dataBreakHit, 0);
}

// ---- Model 0's register window ----------------------------------------------------------------

TEST(RegisterWindowTest, WindowCopyTakesReadsAndWritesOf37To63) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    for (unsigned r = 32; r < 68; ++r) {
        sfr.regs[r] = static_cast<int>(r); // the main array, as stored before the window
    }
    // On RK7040 bit 7 of register 32 selects the window and clearing it deselects it; cells 37 to
    // 63 map to windowRegs[r - 37].
    sfr.WriteReg(32, 0x80);
    const auto before = sfr.regs;

    // Selection cleared the window copy, so register 40 reads 0 although the main array holds 40.
    EXPECT_EQ(sfr.ReadReg(40), 0); // windowRegs[3]
    sfr.windowRegs[3] = 0x99;
    EXPECT_EQ(sfr.ReadReg(40), 0x99);
    EXPECT_EQ(sfr.ReadReg(36), 36);
    EXPECT_EQ(sfr.ReadReg(32), 0x80);
    EXPECT_EQ(sfr.ReadReg(64), 64);
    // RawRegBit bypasses the window.
    EXPECT_EQ(sfr.RawRegBit(40, 3), 1); // 40 = 0b101000 in the main array

    for (unsigned r = 37; r < 64; ++r) {
        sfr.WriteReg(r, static_cast<int>(0xC0 + r - 37));
    }
    for (unsigned r = 37; r < 64; ++r) {
        EXPECT_EQ(sfr.windowRegs[r - 37], static_cast<int>(0xC0 + r - 37)) << "register " << r;
        EXPECT_EQ(sfr.ReadReg(r), static_cast<int>(0xC0 + r - 37)) << "register " << r;
        // The main array still holds the values it had when the window was selected.
        EXPECT_EQ(sfr.regs[r], before[r]) << "register " << r;
    }
    // Outside 37..63 writes still reach the main array.
    sfr.WriteReg(36, 0x11);
    sfr.WriteReg(66, 0x22);
    EXPECT_EQ(sfr.regs[36], 0x11);
    EXPECT_EQ(sfr.regs[66], 0x22);

    // Deselecting brings back the main array's values, untouched by the window writes.
    sfr.WriteReg(32, 0x00);
    for (unsigned r = 37; r < 64; ++r) {
        EXPECT_EQ(sfr.ReadReg(r), before[r]) << "register " << r;
    }
}

// A family-1 chip named RK7040 has no window: bit 7 of register 32 changes nothing and register 40
// is stored in the main array.
TEST(RegisterWindowTest, Family1HasNoWindowWhateverTheModelName) {
    auto cpu = MakeChip("RK7040", kFamily1);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(32, 0x80);
    sfr.WriteReg(40, 0x12);
    EXPECT_EQ(sfr.regs[40], 0x12);
    EXPECT_EQ(sfr.ReadReg(40), 0x12);
    EXPECT_EQ(sfr.windowRegs[3], 0);
}

TEST(RegisterWindowTest, PortWriteLandsInTheWindowAndLeavesThePortAlone) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(51, 0x00); // P0 all outputs
    // With P0 all outputs, a data write stores 0x3C as written.
    sfr.WriteReg(49, 0x3C);
    ASSERT_EQ(sfr.regs[49], 0x3C);

    sfr.WriteReg(32, 0x80);
    sfr.WriteReg(49, 0xA5);
    // windowRegs[12] is register 49 (49 - 37); the store goes there and neither the main P0 cell
    // nor its latch follows.
    EXPECT_EQ(sfr.windowRegs[12], 0xA5);
    EXPECT_EQ(sfr.regs[49], 0x3C);
    EXPECT_EQ(sfr.portLatch[0], 0x3C);
    // Nor does a direction or configuration write recompose a port.
    sfr.WriteReg(51, 0xFF);
    // Register 63 maps to windowRegs[26]; register 61 staying 0 shows the write recomposed no
    // port.
    sfr.WriteReg(63, 0xFF);
    EXPECT_EQ(sfr.regs[49], 0x3C);
    EXPECT_EQ(sfr.regs[51], 0x00);
    EXPECT_EQ(sfr.regs[61], 0x00);
    EXPECT_EQ(sfr.windowRegs[14], 0xFF);
    EXPECT_EQ(sfr.windowRegs[26], 0xFF);
}

// The rules applied before a store hold while the window is selected: the bank limit still takes
// 0x25 to 5 and FSR1 still keeps bit 7.
TEST(RegisterWindowTest, RulesBeforeTheStoreStillRun) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(38, 4); // T0RL in the main array
    sfr.WriteReg(32, 0x80);

    sfr.WriteReg(2, 0x25);
    EXPECT_EQ(sfr.regs[2], 5);
    sfr.WriteReg(4, 0x00);
    EXPECT_EQ(sfr.regs[4], 0x80);

    // The timer start reads the run bit, the reload and the select from the main array.
    sfr.WriteReg(38, 0x40); // lands in the window
    sfr.WriteReg(37, 0x0B);
    // The counter comes from the reload 4 in the main array, not from the 0x40 written into the
    // window.
    EXPECT_EQ(cpu->timers[0].counter, 5u);
    EXPECT_EQ(sfr.windowRegs[0], 0x0B);
    EXPECT_EQ(sfr.regs[37], 0);
    cpu->timers[0].Tick();
    cpu->timers[0].Tick();
    // Two ticks take the running counter from 5 to 3, so the restart below shows as a return to 5.
    ASSERT_EQ(cpu->timers[0].counter, 3u);
    // The main run bit is still 0, so the next write with the run bit starts it again.
    sfr.WriteReg(37, 0x08);
    EXPECT_EQ(cpu->timers[0].counter, 5u);
}

// ---- Rules before the store --------------------------------------------------------------------

struct StoreCase {
    // One register store: the chip, its bank count, the register number, the value written and the
    // value expected to read back.
    ChipModel model;
    int banks;
    unsigned reg;
    int written;
    int stored;
};

// A bank register keeps any value up to the bank count; above it the value is and-ed with count -
// 1: with 16 banks 17 gives 1, 0x25 gives 5 and 0xFF gives 15. On RK7040 registers 2, 5 and 18
// follow the rule, on models 1 to 4 registers 2 and 5.
TEST(RegisterStoreRuleTest, BankRegistersAreLimitedToTheBankCount) {
    using Pairs = std::vector<std::pair<int, int>>;
    std::vector<StoreCase> cases;
    auto standard = [&cases](ChipModel m, unsigned reg) {
        for (auto [w, s] : Pairs{{16, 16}, {17, 1}, {0x25, 5}, {15, 15}, {0, 0}, {0xFF, 15}}) {
            cases.push_back({m, 16, reg, w, s});
        }
    };
    for (unsigned reg : {2u, 5u, 18u}) {
        standard(kRK7040, reg);
    }
    for (ChipModel m : {kRK7021, kRK7030, kRK7030P}) {
        standard(m, 2);
        standard(m, 5);
    }
    standard(kRK7050, 2);
    // 0x50 is above 16 and 0x50 & 15 is 0, whereas BSR1 below first becomes 0x50 & 0x3F = 16,
    // which the limit keeps.
    cases.push_back({kRK7050, 16, 2, 0x50, 0}); // no 6-bit mask on BSR
    // Model 4's BSR1 is taken to 6 bits before the limit.
    for (auto [w, s] : Pairs{{0x50, 16}, {0x51, 1}, {0xD5, 5}, {0x4F, 15}, {0x25, 5}}) {
        // 0x51 & 0x3F = 17 gives 1, 0xD5 & 0x3F = 21 gives 5 and 0x4F & 0x3F = 15 is kept.
        cases.push_back({kRK7050, 16, 5, w, s});
    }
    // Another bank count: the count itself stays, anything above is masked.
    for (auto [w, s] : Pairs{{8, 8}, {9, 1}, {0x0F, 7}, {7, 7}}) {
        // With 8 banks 8 itself is kept, 9 & 7 = 1 and 0x0F & 7 = 7.
        cases.push_back({kRK7030, 8, 2, w, s});
    }
    // Family 1 masks always.
    for (unsigned reg : {5u, 7u}) {
        // Here 16 gives 0: family 1 ands every value with 15, the count itself included.
        for (auto [w, s] : Pairs{{16, 0}, {17, 1}, {0x25, 5}, {15, 15}, {0xFF, 15}}) {
            cases.push_back({kFamily1Chip, 16, reg, w, s});
        }
    }
    // Registers that are no bank register on the model.
    cases.push_back({kRK7040, 16, 1, 0x25, 0x25});
    // Register 2 on family 1 and register 7 on RK7030 hold the low program counter byte, as the
    // accessor tests below show.
    cases.push_back({kFamily1Chip, 16, 2, 0x25, 0x25});
    cases.push_back({kRK7030, 16, 7, 0x25, 0x25});

    for (const StoreCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " banks " << c.banks << " register "
                                          << c.reg << " written " << c.written);
        auto cpu = MakeChip(c.model, c.banks);
        cpu->sfr.WriteReg(c.reg, c.written);
        EXPECT_EQ(cpu->sfr.ReadReg(c.reg), c.stored);
    }
}

// FSR1 (register 4 on family 3, 9 on family 1) and RK7040's FSR2 (17) always store bit 7 set: 0x12
// becomes 0x92 and 0x7F becomes 0xFF.
TEST(RegisterStoreRuleTest, IndirectPointersKeepBit7) {
    const std::vector<StoreCase> cases{
        {kRK7040, 16, 4, 0x00, 0x80},
        {kRK7040, 16, 4, 0x12, 0x92},
        {kRK7040, 16, 17, 0x12, 0x92},
        {kRK7021, 16, 4, 0x00, 0x80},
        {kRK7030, 16, 4, 0x7F, 0xFF},
        {kRK7030P, 16, 4, 0x12, 0x92},
        {kRK7050, 16, 4, 0x12, 0x92},
        {kFamily1Chip, 16, 9, 0x00, 0x80},
        {kFamily1Chip, 16, 9, 0x12, 0x92},
        // FSR0, and family 1's PCU at 4, are stored as written.
        {kRK7040, 16, 1, 0x12, 0x12},
        {kRK7030, 16, 1, 0x12, 0x12},
        {kFamily1Chip, 16, 4, 0x12, 0x12},
        {kFamily1Chip, 16, 1, 0x12, 0x12},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " register " << c.reg);
        auto cpu = MakeChip(c.model);
        cpu->sfr.WriteReg(c.reg, c.written);
        EXPECT_EQ(cpu->sfr.ReadReg(c.reg), c.stored);
    }
}

// Family 1's register 47 is and-ed with the LCD bank count minus one, the third MakeChip argument:
// 7 & 3 = 3, 7 & 0 = 0, 0x0D & 7 = 5 and 0xFF & 1 = 1.
TEST(RegisterStoreRuleTest, Family1LcdBankIsMaskedByTheLcdBankCount) {
    struct Case {
        int lcdBanks;
        int written;
        int stored;
    };
    for (const Case& c : {Case{4, 0x07, 3}, Case{1, 0x07, 0}, Case{8, 0x0D, 5}, Case{2, 0xFF, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << "LCD banks " << c.lcdBanks << " written " << c.written);
        auto cpu = MakeChip(kFamily1Chip, 16, c.lcdBanks);
        cpu->sfr.WriteReg(47, c.written);
        EXPECT_EQ(cpu->sfr.ReadReg(47), c.stored);
    }
    // Model 0's LCD bank register has no such rule.
    auto cpu = MakeChip(kRK7040, 16, 4);
    cpu->sfr.WriteReg(35, 0x07);
    EXPECT_EQ(cpu->sfr.ReadReg(35), 0x07);
}

// ---- SetRegBit ---------------------------------------------------------------------------------

struct SetRegBitCase {
    ChipModel model;
    // Writes made through WriteReg before the bit is set, to put the port into a known state.
    std::vector<std::pair<unsigned, int>> prepare;
    unsigned reg;
    int bit;
    int value;
    // Copied into internalAccess, which decides whether the bit is forced into a port data
    // register.
    int internal;
    int expected;
};

// With internalAccess 1 the bit is forced into a port data register after the handler; with 0 the
// port reads as composed from its pull level. P0 pulled up: clearing bit 2 gives 0xFB only when
// internal; pulled low, setting it gives 0x04 only when internal. Registers that hold no port
// data, such as FSR1 and FSR2, keep their own rule even then.
TEST(RegisterSetRegBitTest, KeyMatrixBitIsForcedIntoPortDataRegistersOnly) {
    // Each port is made an input at its pull level, so the handler alone would undo the bit.
    const std::vector<std::pair<unsigned, int>> m0P0{{51, 0xFF}, {50, 0xFF}};
    const std::vector<std::pair<unsigned, int>> m0P0Low{{51, 0xFF}, {50, 0x00}};
    const std::vector<std::pair<unsigned, int>> m1P0{{45, 0xFF}, {41, 0xFF}};
    const std::vector<std::pair<unsigned, int>> m1P1{{47, 0xFF}, {46, 0xFF}};
    const std::vector<std::pair<unsigned, int>> m1P2{{49, 0xFF}, {48, 0xFF}};
    // RK7050's P0 reads its configuration pattern 0x8F, so forcing bit 7 low gives 0x0F; register
    // 17 with 45 = 3 reads 3 unforced and 1 with bit 1 forced low.
    const std::vector<SetRegBitCase> cases{
        {kRK7040, m0P0, 49, 2, 0, 1, 0xFB},
        {kRK7040, m0P0, 49, 2, 0, 0, 0xFF},
        {kRK7040, m0P0Low, 49, 2, 1, 1, 0x04},
        {kRK7040, m0P0Low, 49, 2, 1, 0, 0x00},
        {kRK7040, {{56, 0xFF}}, 55, 0, 0, 1, 0xFE},
        {kRK7040, {{59, 0xFF}}, 58, 3, 0, 1, 0x07},
        {kRK7040, {{63, 0xFF}}, 61, 7, 0, 1, 0x7F},
        {kRK7040, {{63, 0xFF}}, 62, 0, 0, 1, 0xFE},
        {kRK7040, {{63, 0xFF}}, 62, 0, 0, 0, 0xFF},
        {kRK7040, {}, 4, 7, 0, 1, 0x80},  // FSR1: not a port, its rule wins
        {kRK7040, {}, 17, 7, 0, 1, 0x80}, // FSR2
        {kRK7021, m1P0, 16, 5, 0, 1, 0xDF},
        {kRK7021, m1P0, 16, 5, 0, 0, 0xFF},
        {kRK7021, m1P2, 18, 6, 0, 1, 0xBF},
        {kRK7030, m1P1, 17, 0, 0, 1, 0xFE},
        {kRK7030, m1P2, 18, 6, 0, 1, 0xBF},
        {kRK7030P, m1P0, 16, 1, 0, 1, 0xFD},
        {kRK7030P, {}, 4, 7, 0, 1, 0x80},
        {kRK7050, {}, 16, 7, 0, 1, 0x0F}, // P0 reads the P0CFG pattern 0x8F
        {kRK7050, {}, 16, 7, 0, 0, 0x8F},
        {kRK7050, {{45, 3}}, 17, 1, 0, 1, 0x01},
        {kRK7050, {{45, 3}}, 17, 1, 0, 0, 0x03},
        {kRK7050, {}, 4, 7, 0, 1, 0x80},
        {kFamily1Chip, {}, 9, 7, 0, 1, 0x80},
    };
    for (const SetRegBitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " register " << c.reg << " bit " << c.bit
                                          << " value " << c.value << " internal " << c.internal);
        auto cpu = MakeChip(c.model);
        CSFRRam& sfr = cpu->sfr;
        for (auto [r, v] : c.prepare) {
            sfr.WriteReg(r, v);
        }
        sfr.internalAccess = c.internal;
        sfr.SetRegBit(c.reg, c.bit, c.value);
        EXPECT_EQ(sfr.ReadReg(c.reg), c.expected);
    }
}

// The changed value goes through WriteReg: setting bit 0 of 0x5A writes 0x5B, which the value
// breakpoint catches.
TEST(RegisterSetRegBitTest, ChangesOneBitThroughTheWritePath) {
    auto cpu = MakeChip(kRK7030);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(10, 0x5A);
    WatchRegister(*cpu, 10, 0, CRamBPM::kMatchAddressAndValue, 0x5B);
    sfr.SetRegBit(10, 0, 1);
    EXPECT_EQ(sfr.ReadReg(10), 0x5B);
    EXPECT_EQ(cpu->dataBreakHit, 1);
    sfr.SetRegBit(10, 6, 0);
    // 0x5B with bit 6 cleared is 0x1B; setting bit 7 next gives 0x9B.
    EXPECT_EQ(sfr.ReadReg(10), 0x1B);
    sfr.SetRegBit(10, 7, 1);
    EXPECT_EQ(sfr.ReadReg(10), 0x9B);
}

// ---- Held keys ---------------------------------------------------------------------------------

TEST(RegisterHoldTest, HoldAddKeepsTheFirstValueForAPin) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    // A second HoldAdd for the same register and bit is ignored, so the pin keeps value 0; other
    // bits and other registers get their own records, in the order added.
    sfr.HoldAdd(49, 3, 0);
    sfr.HoldAdd(49, 3, 1);
    sfr.HoldAdd(49, 4, 1);
    sfr.HoldAdd(55, 3, 1);
    ASSERT_EQ(sfr.Holds().size(), 3u);
    EXPECT_EQ(sfr.Holds()[0].reg, 49);
    EXPECT_EQ(sfr.Holds()[0].bit, 3);
    EXPECT_EQ(sfr.Holds()[0].value, 0);
    EXPECT_EQ(sfr.Holds()[1].bit, 4);
    EXPECT_EQ(sfr.Holds()[2].reg, 55);
}

TEST(RegisterHoldTest, HoldRemoveRemovesTheFirstRecordOfThePin) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    // Two records for pin 49.3 are set directly, since HoldAdd would not add the duplicate.
    sfr.holdKeys = {{49, 3, 0}, {49, 4, 1}, {49, 3, 1}};
    sfr.HoldRemove(49, 5); // no such pin
    sfr.HoldRemove(55, 3);
    ASSERT_EQ(sfr.Holds().size(), 3u);
    // Only the first 49.3 record goes; the later one, with value 1, stays after 49.4.
    sfr.HoldRemove(49, 3);
    ASSERT_EQ(sfr.Holds().size(), 2u);
    EXPECT_EQ(sfr.Holds()[0].bit, 4);
    EXPECT_EQ(sfr.Holds()[1].bit, 3);
    EXPECT_EQ(sfr.Holds()[1].value, 1);
}

// ApplyHolds writes held bits only into the port registers each model can hold: five on RK7040, 16
// to 18 on models 1 to 3, none on RK7050 or family 1.
TEST(RegisterHoldTest, ApplyHoldsForcesBitsOfHoldCapablePortsOnly) {
    struct Case {
        ChipModel model;
        std::vector<unsigned> capable;
    };
    const std::vector<Case> cases{
        {kRK7040, {49, 55, 58, 61, 62}}, {kRK7021, {16, 17, 18}}, {kRK7030, {16, 17, 18}},
        {kRK7030P, {16, 17, 18}},        {kRK7050, {}},           {kFamily1Chip, {}},
    };
    const std::vector<unsigned> candidates{10, 16, 17, 18, 25, 41, 49, 50, 55, 58, 61, 62};
    for (const Case& c : cases) {
        auto cpu = MakeChip(c.model);
        CSFRRam& sfr = cpu->sfr;
        for (unsigned r : candidates) {
            sfr.regs[r] = 0x40;
            sfr.HoldAdd(static_cast<int>(r), 1, 1);
            sfr.HoldAdd(static_cast<int>(r), 6, 2); // only bit 0 of the value counts
        }
        sfr.ApplyHolds();
        for (unsigned r : candidates) {
            const bool capable =
                std::find(c.capable.begin(), c.capable.end(), r) != c.capable.end();
            // A capable cell goes from 0x40 to 0x02: bit 1 is forced to 1 and bit 6 to bit 0 of 2,
            // which is 0.
            EXPECT_EQ(sfr.regs[r], capable ? 0x02 : 0x40) << c.model << " register " << r;
        }
    }
}

// Holds are applied when a port register is stored, to every held pin, and not on other stores.
TEST(RegisterHoldTest, PortStoresApplyHoldsAndOtherStoresDoNot) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(50, 0xFF); // P0 all inputs, pulled up
    sfr.HoldAdd(49, 2, 0);
    sfr.HoldAdd(55, 1, 1);
    sfr.WriteReg(10, 0x00); // a plain store applies nothing
    EXPECT_EQ(sfr.ReadReg(49), 0xFF);
    EXPECT_EQ(sfr.ReadReg(55), 0x00);

    sfr.WriteReg(49, 0xFF);
    // 0xFF with held bit 2 at 0 reads 0xFB, while the latch keeps the written 0xFF.
    EXPECT_EQ(sfr.ReadReg(49), 0xFB);
    EXPECT_EQ(sfr.ReadReg(55), 0x02); // every record is applied, not only the stored port's
    EXPECT_EQ(sfr.portLatch[0], 0xFF);

    sfr.WriteReg(51, 0x00); // direction: recomposed from the latch, then held
    // Making P0 outputs rebuilds it from the latch 0xFF and applies the hold again, so 0xFB
    // remains.
    EXPECT_EQ(sfr.ReadReg(49), 0xFB);
    sfr.HoldRemove(49, 2);
    sfr.WriteReg(50, 0x00);
    // With the record removed, the next port store leaves 49 at 0xFF.
    EXPECT_EQ(sfr.ReadReg(49), 0xFF);

    // On model 4 nothing is held.
    auto m4 = MakeChip(kRK7050);
    m4->sfr.HoldAdd(16, 0, 0);
    m4->sfr.HoldAdd(17, 0, 1);
    m4->sfr.WriteReg(16, 0xFF);
    m4->sfr.WriteReg(46, 0x00);
    // RK7050 ignores both records: P0 reads its configuration pattern 0x8F and register 17 stays
    // 0.
    EXPECT_EQ(m4->sfr.ReadReg(16), 0x8F);
    EXPECT_EQ(m4->sfr.ReadReg(17), 0x00);
}

// ---- Named accessors ---------------------------------------------------------------------------

TEST(RegisterAccessorTest, ProgramCounterOfModel0Has17Bits) {
    // Model 0's program counter is spread over registers 7, 8 and bit 0 of 9: 0x1ABCD stores 0xCD,
    // 0xAB and 1; bit 17 of 0x2ABCD is dropped, leaving 0 in register 9.
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    sfr.SetPC(0x1ABCD);
    EXPECT_EQ(sfr.regs[7], 0xCD);
    EXPECT_EQ(sfr.regs[8], 0xAB);
    EXPECT_EQ(sfr.regs[9], 0x01);
    EXPECT_EQ(sfr.GetPC(), 0x1ABCDu);
    sfr.SetPC(0x2ABCD); // bit 16 is 0
    EXPECT_EQ(sfr.regs[9], 0x00);
    EXPECT_EQ(sfr.GetPC(), 0x0ABCDu);
    // Only bit 0 of PCU counts.
    sfr.regs[9] = 0xFE;
    EXPECT_EQ(sfr.GetPC(), 0x0ABCDu);
    sfr.regs[9] = 0xFF;
    EXPECT_EQ(sfr.GetPC(), 0x1ABCDu);
}

// Models 1 to 4 store only 16 bits in registers 7 and 8; 0x1ABCD reads back as 0xABCD and register
// 9 keeps its value.
TEST(RegisterAccessorTest, ProgramCounterOfModels1To4Has16Bits) {
    for (ChipModel m : {kRK7021, kRK7030, kRK7030P, kRK7050}) {
        SCOPED_TRACE(::testing::Message() << m);
        auto cpu = MakeChip(m);
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(9, 0x42); // LCDA, not part of the program counter
        sfr.SetPC(0x1ABCD);
        EXPECT_EQ(sfr.regs[7], 0xCD);
        EXPECT_EQ(sfr.regs[8], 0xAB);
        EXPECT_EQ(sfr.regs[9], 0x42);
        EXPECT_EQ(sfr.GetPC(), 0xABCDu);
    }
}

// Family 1 keeps the program counter in registers 2, 3 and 4; the high nibble 0xF0 of register 4
// survives each SetPC while its low bits follow the address: 0x1ABCD gives 0xF1 and 0x0ABCD gives
// 0xF0.
TEST(RegisterAccessorTest, Family1ProgramCounterKeepsTheUpperBitsOfPcu) {
    auto cpu = MakeChip(kFamily1Chip);
    CSFRRam& sfr = cpu->sfr;
    sfr.regs[4] = 0xF0;
    sfr.SetPC(0x1ABCD);
    EXPECT_EQ(sfr.regs[2], 0xCD);
    EXPECT_EQ(sfr.regs[3], 0xAB);
    EXPECT_EQ(sfr.regs[4], 0xF1);
    EXPECT_EQ(sfr.GetPC(), 0x1ABCDu);
    sfr.SetPC(0x0ABCD);
    EXPECT_EQ(sfr.regs[4], 0xF0);
    // Bits 16 to 23 are or-ed in; GetPC reads bit 0 only.
    sfr.SetPC(0x3ABCD);
    EXPECT_EQ(sfr.regs[4], 0xF3);
    EXPECT_EQ(sfr.GetPC(), 0x1ABCDu);
}

// ACC, TPL, TPH, TPU and FSR0 sit at 10, 11, 12, 13 and 1 on every chip listed, while SP, BSR,
// BSR1 and FSR1 move per model. The setters go through the store rules, so FSR1 written 0x27 reads
// 0xA7.
TEST(RegisterAccessorTest, NamedRegistersLiveWhereTheModelPutsThem) {
    struct Case {
        ChipModel model;
        unsigned sp, bsr, bsr1, fsr1;
    };
    for (const Case& c :
         {Case{kRK7040, 6, 2, 5, 4}, Case{kRK7021, 6, 2, 5, 4}, Case{kRK7030, 6, 2, 5, 4},
          Case{kRK7050, 6, 2, 5, 4}, Case{kFamily1Chip, 6, 5, 7, 9}}) {
        SCOPED_TRACE(::testing::Message() << c.model);
        auto cpu = MakeChip(c.model);
        CSFRRam& sfr = cpu->sfr;
        sfr.SetSP(0x21);
        sfr.SetAcc(0x22);
        sfr.SetTPL(0x23);
        sfr.SetTPH(0x24);
        sfr.SetTPU(0x25);
        sfr.SetFSR0(0x26);
        sfr.SetFSR1(0x27);
        sfr.SetBSR(3);
        sfr.SetBSR1(4);
        EXPECT_EQ(sfr.regs[c.sp], 0x21);
        EXPECT_EQ(sfr.regs[10], 0x22);
        EXPECT_EQ(sfr.regs[11], 0x23);
        EXPECT_EQ(sfr.regs[12], 0x24);
        EXPECT_EQ(sfr.regs[13], 0x25);
        EXPECT_EQ(sfr.regs[1], 0x26);
        EXPECT_EQ(sfr.regs[c.fsr1], 0xA7);
        EXPECT_EQ(sfr.regs[c.bsr], 3);
        EXPECT_EQ(sfr.regs[c.bsr1], 4);
        EXPECT_EQ(sfr.GetSP(), 0x21);
        EXPECT_EQ(sfr.GetAcc(), 0x22);
        EXPECT_EQ(sfr.GetFSR1(), 0xA7);
        EXPECT_EQ(sfr.GetBSR1(), 4);
    }
    auto cpu = MakeChip(kRK7040);
    cpu->sfr.SetFSR2(0x05);
    cpu->sfr.SetBSR2(0x25);
    // SetFSR2 gets the bit-7 rule: 0x05 is stored as 0x85.
    EXPECT_EQ(cpu->sfr.regs[17], 0x85);
    // SetBSR2 gets the bank limit: 0x25 with 16 banks becomes 5.
    EXPECT_EQ(cpu->sfr.regs[18], 5);
}

// One setter per STATUS bit; each one leaves the other bits alone.
TEST(RegisterAccessorTest, StatusBitSettersChangeOneBit) {
    using Setter = void (CSFRRam::*)(int);
    // Each STATUS setter paired with its bit in register 15, which is STATUS on all four chips
    // checked.
    const std::vector<std::pair<Setter, int>> setters{
        {&CSFRRam::SetCarry, 0},    {&CSFRRam::SetDigitCarry, 1}, {&CSFRRam::SetZero, 2},
        {&CSFRRam::SetOverflow, 3}, {&CSFRRam::SetLE, 4},         {&CSFRRam::SetGE, 5},
    };
    for (ChipModel m : {kRK7040, kRK7030, kRK7050, kFamily1Chip}) {
        auto cpu = MakeChip(m);
        CSFRRam& sfr = cpu->sfr;
        for (auto [set, bit] : setters) {
            SCOPED_TRACE(::testing::Message() << m << " bit " << bit);
            // A 0xC0 background shows a set keeps the other bits, the 0xFF background below shows
            // a clear does.
            sfr.WriteReg(15, 0xC0);
            (sfr.*set)(1);
            EXPECT_EQ(sfr.ReadReg(15), 0xC0 | (1 << bit));
            EXPECT_EQ(sfr.GetStatusBit(bit), 1);
            sfr.WriteReg(15, 0xFF);
            (sfr.*set)(0);
            EXPECT_EQ(sfr.ReadReg(15), 0xFF & ~(1 << bit));
            EXPECT_EQ(sfr.GetStatusBit(bit), 0);
        }
        sfr.SetCarry(1);
        EXPECT_EQ(sfr.GetCarry(), 1);
        // GetBorrow reads the inverse of the carry bit.
        EXPECT_EQ(sfr.GetBorrow(), 0);
        sfr.SetCarry(0);
        EXPECT_EQ(sfr.GetBorrow(), 1);
    }
}

// GIE is bit 2 of SYSCON on family 3, whose register number differs per model, and bit 3 of
// register 14 on family 1; the 0x41 background must survive both the set and the clear.
TEST(RegisterAccessorTest, GieLivesInTheSystemControlRegister) {
    struct Case {
        ChipModel model;
        unsigned syscon;
        int bit;
    };
    for (const Case& c : {Case{kRK7040, 32, 2}, Case{kRK7021, 52, 2}, Case{kRK7030, 52, 2},
                          Case{kRK7030P, 52, 2}, Case{kRK7050, 49, 2}, Case{kFamily1Chip, 14, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.model);
        auto cpu = MakeChip(c.model);
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(c.syscon, 0x41);
        sfr.SetGIE(1);
        EXPECT_EQ(sfr.ReadReg(c.syscon), 0x41 | (1 << c.bit));
        EXPECT_EQ(sfr.GetGIE(), 1);
        sfr.SetGIE(0);
        EXPECT_EQ(sfr.ReadReg(c.syscon), 0x41);
        EXPECT_EQ(sfr.GetGIE(), 0);
    }
}

// The STATUS and GIE setters write twice: clear, then or in. A breakpoint that lets one
// matching write pass triggers on the second.
TEST(RegisterAccessorTest, FlagSettersWriteTwiceThroughTheWritePath) {
    struct Case {
        ChipModel model;
        unsigned reg;
        std::function<void(CSFRRam&)> set;
    };
    const std::vector<Case> cases{
        {kRK7030, 15, [](CSFRRam& s) { s.SetZero(1); }},
        {kRK7040, 15, [](CSFRRam& s) { s.SetCarry(0); }},
        {kRK7030, 52, [](CSFRRam& s) { s.SetGIE(1); }},
        {kRK7050, 49, [](CSFRRam& s) { s.SetGIE(0); }},
        {kFamily1Chip, 14, [](CSFRRam& s) { s.SetGIE(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " register " << c.reg);
        auto cpu = MakeChip(c.model);
        WatchRegister(*cpu, static_cast<int>(c.reg), 1);
        c.set(cpu->sfr);
        EXPECT_EQ(cpu->dataBreakHit, 1);

        // One write alone does not trigger such a breakpoint.
        auto once = MakeChip(c.model);
        WatchRegister(*once, static_cast<int>(c.reg), 1);
        // A single store of 0 is let through, so the hit above needs the setter's second write.
        once->sfr.WriteReg(c.reg, 0);
        EXPECT_EQ(once->dataBreakHit, 0);
    }
}

// SetTIFBit sets or clears one bit of the model's TIF register through the write path, so the
// breakpoint on it fires; the other bits are kept, leaving 0x01 after setting bit 0 and clearing
// bit 2.
TEST(RegisterAccessorTest, SetTifBitWritesTheTimerFlagRegister) {
    struct Case {
        ChipModel model;
        unsigned tif;
    };
    for (const Case& c : {Case{kRK7040, 36}, Case{kRK7021, 34}, Case{kRK7030, 34},
                          Case{kRK7050, 34}, Case{kFamily1Chip, 58}}) {
        SCOPED_TRACE(::testing::Message() << c.model);
        auto cpu = MakeChip(c.model);
        CSFRRam& sfr = cpu->sfr;
        WatchRegister(*cpu, static_cast<int>(c.tif));
        sfr.SetTIFBit(2, 1);
        EXPECT_EQ(sfr.ReadReg(c.tif), 0x04);
        EXPECT_EQ(cpu->dataBreakHit, 1);
        sfr.SetTIFBit(0, 1);
        sfr.SetTIFBit(2, 0);
        EXPECT_EQ(sfr.ReadReg(c.tif), 0x01);
    }
}

// ---- Data breakpoints ---------------------------------------------------------------------------

TEST(RegisterBreakpointTest, WatchedRegisterWriteIsFlaggedAndStillStored) {
    auto cpu = MakeChip(kRK7030);
    CSFRRam& sfr = cpu->sfr;
    WatchRegister(*cpu, 10);
    // A write to register 11 leaves the flag clear.
    sfr.WriteReg(11, 0x33);
    EXPECT_EQ(cpu->dataBreakHit, 0);
    sfr.WriteReg(10, 0x33);
    EXPECT_EQ(cpu->dataBreakHit, 1);
    EXPECT_EQ(sfr.ReadReg(10), 0x33);
}

// The breakpoint compares the written low byte with the watched value before the store rules
// change it: FSR1 written 0x05 hits on 0x05 though 0x85 is stored, and misses on 0x85; 0x1FF hits
// on 0xFF; P0 hits on 0x55 though it reads its pull level 0; a bank write hits on 0x25 though 5 is
// stored.
TEST(RegisterBreakpointTest, CheckSeesTheWrittenLowByteBeforeTheHandler) {
    struct Case {
        ChipModel model;
        unsigned reg;
        int written;
        int watchedValue;
        int hit;
        int stored;
    };
    const std::vector<Case> cases{
        {kRK7030, 4, 0x05, 0x05, 1, 0x85}, // FSR1 stores bit 7 on top
        {kRK7030, 4, 0x05, 0x85, 0, 0x85},   {kRK7030, 10, 0x1FF, 0xFF, 1, 0xFF},
        {kRK7040, 49, 0x55, 0x55, 1, 0x00}, // P0 is an input at pull level 0
        {kRK7040, 2, 0x25, 0x25, 1, 5},     // bank limit
        {kFamily1Chip, 5, 0x25, 0x25, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.model << " register " << c.reg << " watched value " << c.watchedValue);
        auto cpu = MakeChip(c.model);
        WatchRegister(*cpu, static_cast<int>(c.reg), 0, CRamBPM::kMatchAddressAndValue,
                      c.watchedValue);
        cpu->sfr.WriteReg(c.reg, c.written);
        EXPECT_EQ(cpu->dataBreakHit, c.hit);
        EXPECT_EQ(cpu->sfr.ReadReg(c.reg), c.stored);
    }
}

} // namespace
} // namespace tq580
