// Side effects of direct data writes to the key-matrix and display registers: switching the
// display off, the key control fill bit and the P0 pull level. The same registers reached
// through IND0 are written plainly.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tq580 {
namespace {

using test::MakeChip;

// A plain write through IND0, with no pointer step.
void WriteThroughInd0(CCpu& cpu, std::uint8_t reg, int v) {
    cpu.sfr.WriteReg(cpu.Map().indcon, 0);
    cpu.sfr.WriteReg(1, reg);
    cpu.WriteData(0, v);
}

// ---- Display off: the key scan outputs fall to 0 -------------------------------------------

struct DisplayCase {
    const char* label;
    const char* name;
    std::uint8_t reg;
    std::uint8_t ko0;
    std::uint8_t ko1;
};

class DisplayOffActionTest : public ::testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override {
        const DisplayCase& c = GetParam();
        cpu = MakeChip(c.name);
        cpu->sfr.WriteReg(c.ko0, 0x5A);
        cpu->sfr.WriteReg(c.ko1, 0xA5);
    }
    void ExpectScanOutputs(int ko0, int ko1) const {
        EXPECT_EQ(cpu->sfr.ReadReg(GetParam().ko0), ko0);
        EXPECT_EQ(cpu->sfr.ReadReg(GetParam().ko1), ko1);
    }

    std::unique_ptr<CCpu> cpu;
};

TEST_P(DisplayOffActionTest, DisplayOffClearsTheScanOutputs) {
    cpu->WriteData(GetParam().reg, 0xDF); // every bit but the display-on bit 5
    ExpectScanOutputs(0, 0);
    EXPECT_EQ(cpu->sfr.ReadReg(GetParam().reg), 0xDF);
}

TEST_P(DisplayOffActionTest, DisplayOnLeavesTheScanOutputs) {
    cpu->WriteData(GetParam().reg, 0x20);
    ExpectScanOutputs(0x5A, 0xA5);
    EXPECT_EQ(cpu->sfr.ReadReg(GetParam().reg), 0x20);
}

TEST_P(DisplayOffActionTest, IndirectWriteIsPlain) {
    WriteThroughInd0(*cpu, GetParam().reg, 0x81);
    ExpectScanOutputs(0x5A, 0xA5);
    EXPECT_EQ(cpu->sfr.ReadReg(GetParam().reg), 0x81);
}

INSTANTIATE_TEST_SUITE_P(Models, DisplayOffActionTest,
                         ::testing::Values(DisplayCase{"Model0", "RK7040", 46, 66, 67},
                                           DisplayCase{"Model1", "RK7022", 50, 57, 58},
                                           DisplayCase{"Model2", "RK7030", 50, 57, 58},
                                           DisplayCase{"Model4", "RK7050", 47, 50, 51}),
                         [](const ::testing::TestParamInfo<DisplayCase>& param) {
                             return std::string(param.param.label);
                         });

TEST(Model0WindowTest, DisplayOffWithTheWindowSelectedOnlyStores) {
    auto cpu = MakeChip("RK7040");
    cpu->sfr.WriteReg(66, 0x5A);
    cpu->sfr.WriteReg(67, 0xA5);
    cpu->sfr.WriteReg(46, 0x20);
    cpu->sfr.WriteReg(32, 0x80);
    cpu->WriteData(46, 0x81);
    EXPECT_EQ(cpu->sfr.ReadReg(66), 0x5A);
    EXPECT_EQ(cpu->sfr.ReadReg(67), 0xA5);
    EXPECT_EQ(cpu->sfr.windowRegs[46 - 37], 0x81);
    EXPECT_EQ(cpu->sfr.RawReg(46), 0x20);
}

// ---- Key control: the fill bit refills P0 ----------------------------------------------------

struct KeyControlCase {
    const char* label;
    const char* name;
    int fillBit;
    int fill;
    std::uint8_t p0Dir; // kNoReg: P0 has no direction register
    int p0Filled;       // P0 cell after the fill with its direction register at 0
};

class KeyControlActionTest : public ::testing::TestWithParam<KeyControlCase> {
protected:
    void SetUp() override {
        const KeyControlCase& c = GetParam();
        cpu = MakeChip(c.name);
        if (c.p0Dir != kNoReg) {
            cpu->sfr.WriteReg(c.p0Dir, 0); // outputs: P0 reads back what is written to it
        }
        ASSERT_EQ(cpu->sfr.portLatch[0], 0);
    }

    std::unique_ptr<CCpu> cpu;
};

TEST_P(KeyControlActionTest, FillBitWritesP0) {
    const KeyControlCase& c = GetParam();
    const int v = (1 << c.fillBit) | 0x01;
    cpu->WriteData(32, v);
    EXPECT_EQ(cpu->sfr.portLatch[0], c.fill);
    EXPECT_EQ(cpu->sfr.ReadReg(16), c.p0Filled);
    EXPECT_EQ(cpu->sfr.ReadReg(32), v);
}

TEST_P(KeyControlActionTest, OtherBitsLeaveP0) {
    const KeyControlCase& c = GetParam();
    const int p0 = cpu->sfr.ReadReg(16);
    const int v = 0xFF & ~(1 << c.fillBit);
    cpu->WriteData(32, v);
    EXPECT_EQ(cpu->sfr.portLatch[0], 0);
    EXPECT_EQ(cpu->sfr.ReadReg(16), p0);
    EXPECT_EQ(cpu->sfr.ReadReg(32), v);
}

TEST_P(KeyControlActionTest, IndirectWriteIsPlain) {
    const KeyControlCase& c = GetParam();
    const int p0 = cpu->sfr.ReadReg(16);
    WriteThroughInd0(*cpu, 32, 1 << c.fillBit);
    EXPECT_EQ(cpu->sfr.portLatch[0], 0);
    EXPECT_EQ(cpu->sfr.ReadReg(16), p0);
    EXPECT_EQ(cpu->sfr.ReadReg(32), 1 << c.fillBit);
}

INSTANTIATE_TEST_SUITE_P(
    Models, KeyControlActionTest,
    ::testing::Values(
        // Lines 0 to 3 of the RK7021/RK7022 P0 are inputs whatever the direction says.
        KeyControlCase{"Model1", "RK7021", 7, 0xFF, 45, 0xF0},
        KeyControlCase{"Model2", "RK7030", 7, 0xFF, 45, 0xFF},
        // Model 4's P0 shows the P0CFG pattern (0x0E after set-up: 0x8F); the fill reaches
        // the latch.
        KeyControlCase{"Model4", "RK7050", 6, 15, kNoReg, 0x8F}),
    [](const ::testing::TestParamInfo<KeyControlCase>& param) {
        return std::string(param.param.label);
    });

// ---- P0 pull level -----------------------------------------------------------------------------

struct PullCase {
    const char* label;
    const char* name;
    std::uint8_t reg; // the pull level (model 4: P0CFG)
    std::uint8_t p0;
    std::uint8_t pie;
    std::uint8_t p0Dir;
    RegBit klow;
    int fill;
    int refillValue; // written to reg in the refill cases
    int p0Refilled;  // P0 cell after a refill with its direction register at 0
};

class PullLevelActionTest : public ::testing::TestWithParam<PullCase> {
protected:
    void SetUp() override { cpu = MakeChip(GetParam().name); }
    int Pie() const { return cpu->sfr.ReadReg(GetParam().pie); }
    void PrepareRefill(bool klow) {
        const PullCase& c = GetParam();
        if (c.p0Dir != kNoReg) {
            cpu->sfr.WriteReg(c.p0Dir, 0);
        }
        cpu->sfr.WriteReg(c.pie, 0);
        cpu->sfr.WriteReg(c.klow.reg, klow ? 1 << c.klow.bit : 0);
        ASSERT_EQ(cpu->sfr.portLatch[0], 0);
    }

    std::unique_ptr<CCpu> cpu;
};

TEST_P(PullLevelActionTest, KlowRefillsP0AndPieWhenNoLineMayInterrupt) {
    const PullCase& c = GetParam();
    PrepareRefill(true);
    cpu->WriteData(c.reg, c.refillValue);
    EXPECT_EQ(Pie(), c.fill);
    EXPECT_EQ(cpu->sfr.portLatch[0], c.fill);
    EXPECT_EQ(cpu->sfr.ReadReg(c.p0), c.p0Refilled);
}

TEST_P(PullLevelActionTest, NoRefillWithoutKlow) {
    const PullCase& c = GetParam();
    PrepareRefill(false);
    cpu->WriteData(c.reg, c.refillValue);
    EXPECT_EQ(Pie(), 0);
    EXPECT_EQ(cpu->sfr.portLatch[0], 0);
}

TEST_P(PullLevelActionTest, IndirectWriteIsPlain) {
    const PullCase& c = GetParam();
    PrepareRefill(true);
    WriteThroughInd0(*cpu, c.reg, c.refillValue);
    EXPECT_EQ(Pie(), 0);
    EXPECT_EQ(cpu->sfr.portLatch[0], 0);

    // Active lines keep their enables too.
    cpu->sfr.WriteReg(c.pie, 0xFF);
    WriteThroughInd0(*cpu, c.reg, 0x00);
    EXPECT_EQ(Pie(), 0xFF);
    EXPECT_EQ(cpu->sfr.ReadReg(c.reg), 0x00);
}

INSTANTIATE_TEST_SUITE_P(
    Models, PullLevelActionTest,
    ::testing::Values(PullCase{"Model0", "RK7040", 50, 49, 53, 51, {48, 6}, 0xFF, 0x00, 0xFF},
                      // Lines 0 to 3 read the pull level: 0x0F keeps them high.
                      PullCase{"Model1", "RK7022", 41, 16, 43, 45, {32, 7}, 0xFF, 0x0F, 0xFF},
                      PullCase{"Model2", "RK7030", 41, 16, 43, 45, {32, 7}, 0xFF, 0x00, 0xFF},
                      // P0 shows the P0CFG pattern; 0x0F gives 0x8F.
                      PullCase{"Model4", "RK7050", 41, 16, 43, kNoReg, {32, 6}, 15, 0x0F, 0x8F}),
    [](const ::testing::TestParamInfo<PullCase>& param) { return std::string(param.param.label); });

// With some line enabled, the lines that are active right after the write lose their enables.
TEST(PullLevelLinesTest, ActiveLinesDropTheirInterruptEnables) {
    struct Case {
        const char* name;
        std::uint8_t reg;
        int value;
        int stored;
        int p0;  // after the write
        int pie; // from 0xFF
    };
    const Case cases[] = {
        // P0 lines are inputs after set-up, so P0 reads the pull level.
        {"RK7040", 50, 0x5A, 0x5A, 0x5A, 0x5A},
        {"RK7040", 50, 0xFF, 0xFF, 0xFF, 0xFF},
        {"RK7022", 41, 0x5A, 0x5A, 0x5A, 0x5A},
        {"RK7030", 41, 0x0F, 0x0F, 0x0F, 0x0F},
        // Model 4: the value is taken to 4 bits, P0 is the P0CFG pattern and only lines 0 to 3
        // count.
        {"RK7050", 41, 0xF1, 0x01, 0x00, 0xF0},
        {"RK7050", 41, 0x08, 0x08, 0x80, 0xF0},
        {"RK7050", 41, 0x02, 0x02, 0x0F, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " value " << c.value);
        auto cpu = MakeChip(c.name);
        const std::uint8_t pie = cpu->Map().pie;
        const std::uint8_t p0 = cpu->Map().ports[0].data;
        cpu->sfr.WriteReg(pie, 0xFF);
        cpu->WriteData(c.reg, c.value);
        EXPECT_EQ(cpu->sfr.ReadReg(c.reg), c.stored);
        EXPECT_EQ(cpu->sfr.ReadReg(p0), c.p0);
        EXPECT_EQ(cpu->sfr.ReadReg(pie), c.pie);
    }
}

// Any enabled line, even one that is not active, keeps KLOW from refilling.
TEST(PullLevelLinesTest, EnabledLineBlocksTheRefill) {
    auto cpu = MakeChip("RK7030");
    cpu->sfr.WriteReg(45, 0);    // outputs
    cpu->sfr.WriteReg(32, 0x80); // KLOW
    cpu->sfr.WriteReg(16, 0x01); // line 0 inactive, the others active
    cpu->sfr.WriteReg(43, 0x01); // only line 0 enabled
    cpu->WriteData(41, 0x00);
    EXPECT_EQ(cpu->sfr.ReadReg(43), 0x01);
    EXPECT_EQ(cpu->sfr.ReadReg(16), 0x01);
}

// With the window selected, 37..63 are the second copy: the pull-level write lands there and
// nothing else happens, neither the refill nor the enable clearing.
TEST(Model0WindowTest, PullLevelWithTheWindowSelectedOnlyStores) {
    auto cpu = MakeChip("RK7040");
    cpu->sfr.WriteReg(32, 0x80);
    cpu->sfr.WriteReg(48, 0x40); // KLOW as the window shows it; PIE there is 0
    cpu->WriteData(50, 0x3C);
    EXPECT_EQ(cpu->sfr.windowRegs[50 - 37], 0x3C);
    EXPECT_EQ(cpu->sfr.windowRegs[49 - 37], 0);
    EXPECT_EQ(cpu->sfr.windowRegs[53 - 37], 0);
    EXPECT_EQ(cpu->sfr.RawReg(50), 0);
    EXPECT_EQ(cpu->sfr.portLatch[0], 0);

    cpu->sfr.WriteReg(53, 0xFF); // every line enabled, every line of the copied P0 at 0
    cpu->WriteData(50, 0x00);
    EXPECT_EQ(cpu->sfr.windowRegs[53 - 37], 0xFF);
}

} // namespace
} // namespace tq580
