// The I/O ports: a data register reads the firmware's output latch on output lines and the pull
// level on input lines (direction bit 1 = input). Model 0's P3 and P4 take direction and pull
// level from P34CON; model 4's P0 reads a pattern set by its configuration register.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

using test::ChipModel;
using test::MakeChip;

using test::kRK7021;
using test::kRK7022;
using test::kRK7030;
using test::kRK7030P;
using test::kRK7040;
using test::kRK7050;

struct Port {
    ChipModel model;
    unsigned data, pull, dir;
    int width;  // 0xFF, 0x0F (model 0's P2), 0x03 (model 4's P1)
    int inputs; // lines that are inputs whatever the direction register says
    std::size_t latch;
};

const std::vector<Port> kPorts{
    {kRK7040, 49, 50, 51, 0xFF, 0, 0},    {kRK7040, 55, 56, 57, 0xFF, 0, 1},
    {kRK7040, 58, 59, 60, 0x0F, 0, 2},    {kRK7021, 16, 41, 45, 0xFF, 0x0F, 0},
    {kRK7021, 17, 46, 47, 0xFF, 0, 1},    {kRK7021, 18, 48, 49, 0xFF, 0, 2},
    {kRK7022, 16, 41, 45, 0xFF, 0x0F, 0}, {kRK7030, 16, 41, 45, 0xFF, 0, 0},
    {kRK7030, 17, 46, 47, 0xFF, 0, 1},    {kRK7030, 18, 48, 49, 0xFF, 0, 2},
    {kRK7030P, 16, 41, 45, 0xFF, 0, 0},   {kRK7030P, 17, 46, 47, 0xFF, 0, 1},
    {kRK7030P, 18, 48, 49, 0xFF, 0, 2},   {kRK7050, 17, 45, 46, 0x03, 0, 1},
};

::testing::Message Describe(const Port& p) {
    return ::testing::Message() << p.model << " port data register " << p.data;
}

// Input lines read the pull level, output lines the latch.
int Compose(int latch, int pull, int dir, const Port& p) {
    const int in = (dir | p.inputs) & p.width;
    return ((pull & in) | (latch & ~in)) & p.width;
}

TEST(PortCompositionTest, DataPullLevelAndDirectionWritesComposeThePort) {
    for (const Port& p : kPorts) {
        SCOPED_TRACE(Describe(p));
        auto cpu = MakeChip(p.model);
        CSFRRam& sfr = cpu->sfr;

        sfr.WriteReg(p.pull, 0xA5);
        sfr.WriteReg(p.dir, 0x3A);
        EXPECT_EQ(sfr.ReadReg(p.pull), 0xA5 & p.width);
        EXPECT_EQ(sfr.ReadReg(p.dir), (0x3A | p.inputs) & p.width);

        sfr.WriteReg(p.data, 0x96);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0x96, 0xA5, 0x3A, p));
        EXPECT_EQ(sfr.portLatch[p.latch], 0x96 & p.width);

        // Pull level and direction writes recompose from the latch.
        sfr.WriteReg(p.pull, 0x5A);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0x96, 0x5A, 0x3A, p));
        sfr.WriteReg(p.dir, 0xC5);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0x96, 0x5A, 0xC5, p));
        sfr.WriteReg(p.dir, 0x00);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0x96, 0x5A, 0x00, p));
        sfr.WriteReg(p.dir, 0xFF);
        EXPECT_EQ(sfr.ReadReg(p.data), 0x5A & p.width);
        EXPECT_EQ(sfr.portLatch[p.latch], 0x96 & p.width);
    }
}

TEST(PortCompositionTest, Model0InputLinesHideTheLatchUntilTheyBecomeOutputs) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(51, 0xFF);
    sfr.WriteReg(50, 0x00);
    sfr.WriteReg(49, 0x55);
    EXPECT_EQ(sfr.ReadReg(49), 0x00);
    EXPECT_EQ(sfr.portLatch[0], 0x55);
    sfr.WriteReg(51, 0x0F);
    EXPECT_EQ(sfr.ReadReg(49), 0x50);
}

// After the reset-style writes of RK7030 (P2 all inputs at pull level 0, then 255 to P2) the
// port reads 0 and the latch holds 255.
TEST(PortCompositionTest, ResetWriteToAnInputPortReadsThePullLevel) {
    auto cpu = MakeChip(kRK7030);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(49, 0xFF);
    sfr.WriteReg(48, 0x00);
    sfr.WriteReg(18, 255);
    EXPECT_EQ(sfr.ReadReg(18), 0);
    EXPECT_EQ(sfr.portLatch[2], 255);
}

TEST(PortCompositionTest, Model1KeyLines0To3AreAlwaysInputs) {
    struct Case {
        ChipModel model;
        int expected;
    };
    for (const Case& c : {Case{kRK7021, 0xF5}, Case{kRK7022, 0xF5}, Case{kRK7030, 0xF0}}) {
        SCOPED_TRACE(::testing::Message() << c.model);
        auto cpu = MakeChip(c.model);
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(41, 0x05);
        sfr.WriteReg(45, 0x00);
        sfr.WriteReg(16, 0xF0);
        EXPECT_EQ(sfr.ReadReg(16), c.expected);
        EXPECT_EQ(sfr.ReadReg(45), c.expected == 0xF5 ? 0x0F : 0x00);
    }
}

// P34CON fields: bits 0-1 P3 direction, 2-3 P3 pull level, 4-5 P4 direction, 6-7 P4 pull
// level; each field 0..3 stands for 0x00, 0x0F, 0xF0, 0xFF.
TEST(PortCompositionTest, Model0P3AndP4FollowP34Con) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    // After set-up P34CON is 0x33: all lines inputs at pull level 0.
    sfr.WriteReg(61, 0x5A);
    sfr.WriteReg(62, 0xC3);
    EXPECT_EQ(sfr.ReadReg(61), 0x00);
    EXPECT_EQ(sfr.ReadReg(62), 0x00);
    EXPECT_EQ(sfr.portLatch[3], 0x5A);
    EXPECT_EQ(sfr.portLatch[4], 0xC3);

    struct Case {
        int config, p3, p4;
    };
    const std::vector<Case> cases{
        {0xFF, 0xFF, 0xFF}, {0x00, 0x5A, 0xC3}, // all outputs: the latches
        {0x33, 0x00, 0x00}, {0xB6, 0x0A, 0xF0}, // P3 inputs 0xF0 at 0x0F; P4 inputs 0xFF at 0xF0
        {0x6D, 0x5F, 0x03},                     // P3 inputs 0x0F at 0xFF; P4 inputs 0xF0 at 0x0F
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "P34CON " << c.config);
        sfr.WriteReg(63, c.config);
        EXPECT_EQ(sfr.ReadReg(63), c.config);
        EXPECT_EQ(sfr.ReadReg(61), c.p3);
        EXPECT_EQ(sfr.ReadReg(62), c.p4);
    }

    // A data write under P34CON 0x6D: inputs read the pull level, outputs the written value.
    sfr.WriteReg(61, 0x00);
    sfr.WriteReg(62, 0xFF);
    EXPECT_EQ(sfr.ReadReg(61), 0x0F);
    EXPECT_EQ(sfr.ReadReg(62), 0x0F);
    EXPECT_EQ(sfr.portLatch[3], 0x00);
    EXPECT_EQ(sfr.portLatch[4], 0xFF);
}

TEST(PortCompositionTest, Model4P0ReadsThePatternOfItsConfiguration) {
    struct Case {
        int config, stored, pattern;
    };
    const std::vector<Case> cases{
        {0x0E, 0x0E, 0x8F}, {0x00, 0x00, 0x00}, {0x08, 0x08, 0x80}, {0x02, 0x02, 0x0F},
        {0x04, 0x04, 0x0F}, {0x01, 0x01, 0x00}, {0xF6, 0x06, 0x0F}, {0xF9, 0x09, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "P0CFG " << c.config);
        auto cpu = MakeChip(kRK7050);
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(41, c.config);
        EXPECT_EQ(sfr.ReadReg(41), c.stored);
        EXPECT_EQ(sfr.ReadReg(16), c.pattern);
        for (int v : {0x00, 0xFF, 0x70}) {
            sfr.WriteReg(16, v);
            EXPECT_EQ(sfr.ReadReg(16), c.pattern) << "written " << v;
            EXPECT_EQ(sfr.portLatch[0], v & 0x8F) << "written " << v;
        }
    }
}

// The second family's port registers hold what is written: no latch mixing, no held keys.
TEST(PortCompositionTest, Family1PortRegistersAreStoredPlainly) {
    auto cpu = MakeChip("RK7030", kFamily1);
    CSFRRam& sfr = cpu->sfr;
    sfr.HoldAdd(25, 0, 0);
    sfr.internalAccess = 1;
    sfr.SetRegBit(25, 7, 1);
    EXPECT_EQ(sfr.ReadReg(25), 0x80);
    sfr.internalAccess = 0;
    for (unsigned r : {25u, 26u, 27u, 29u, 30u, 31u, 33u, 35u, 36u, 38u, 39u, 60u, 61u, 62u, 63u}) {
        for (int v : {0x00, 0xA5, 0xFF}) {
            sfr.WriteReg(r, v);
            EXPECT_EQ(sfr.ReadReg(r), v) << "register " << r;
        }
    }
    for (int latch : sfr.portLatch) {
        EXPECT_EQ(latch, 0);
    }
}

// The latch follows the firmware's own data writes only: a key-matrix write (internalAccess)
// composes the port but leaves the latch, so the next pull-level or direction write restores
// the firmware's output.
TEST(PortLatchTest, KeyMatrixWriteLeavesTheLatch) {
    for (const Port& p : kPorts) {
        SCOPED_TRACE(Describe(p));
        auto cpu = MakeChip(p.model);
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(p.pull, 0x00);
        sfr.WriteReg(p.dir, 0x00);
        sfr.WriteReg(p.data, 0x3C);
        ASSERT_EQ(sfr.portLatch[p.latch], 0x3C & p.width);

        sfr.internalAccess = 1;
        sfr.WriteReg(p.data, 0xC3);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0xC3, 0x00, 0x00, p));
        EXPECT_EQ(sfr.portLatch[p.latch], 0x3C & p.width);
        sfr.internalAccess = 0;

        sfr.WriteReg(p.pull, 0x00);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0x3C, 0x00, 0x00, p));
        sfr.internalAccess = 1;
        sfr.WriteReg(p.data, 0xC3);
        sfr.internalAccess = 0;
        sfr.WriteReg(p.dir, 0x00);
        EXPECT_EQ(sfr.ReadReg(p.data), Compose(0x3C, 0x00, 0x00, p));
    }
}

TEST(PortLatchTest, KeyMatrixWriteLeavesTheNibbleAndConfiguredLatches) {
    auto cpu = MakeChip(kRK7040);
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(63, 0x00); // P3 and P4 all outputs
    sfr.WriteReg(61, 0x3C);
    sfr.WriteReg(62, 0x96);
    sfr.internalAccess = 1;
    sfr.WriteReg(61, 0xC3);
    sfr.WriteReg(62, 0x69);
    EXPECT_EQ(sfr.ReadReg(61), 0xC3);
    EXPECT_EQ(sfr.ReadReg(62), 0x69);
    sfr.internalAccess = 0;
    EXPECT_EQ(sfr.portLatch[3], 0x3C);
    EXPECT_EQ(sfr.portLatch[4], 0x96);
    sfr.WriteReg(63, 0x00);
    EXPECT_EQ(sfr.ReadReg(61), 0x3C);
    EXPECT_EQ(sfr.ReadReg(62), 0x96);

    auto m4 = MakeChip(kRK7050);
    m4->sfr.WriteReg(16, 0x7F);
    m4->sfr.internalAccess = 1;
    m4->sfr.WriteReg(16, 0xFF);
    EXPECT_EQ(m4->sfr.portLatch[0], 0x0F);
}

} // namespace
} // namespace tq580
