// The key scan update after every instruction: which scan line each model strobes, and how the
// strobe meets the pressed keys.
#include "core/ChipFixture.h"

#include <gtest/gtest.h>

namespace tq580 {
namespace {

using test::MakeChip;

constexpr int kKeep = -1; // the scan outputs keep what they held
constexpr int kHeld0 = 0x5A, kHeld1 = 0xA5;

struct ScanCase {
    const char* what;
    const char* model;
    int family;
    unsigned ko0; // KO1 is the register after it on every model
    void (*setup)(CSFRRam&);
    int expect0;
    int expect1;
};

const ScanCase kScanCases[] = {
    // Model 0: display 46 bit 5; KEYCON 48: KSEL bits 0-3, KALL 4, KSCAN 5, KLOW 6, KEN 7.
    {"model 0 display off", "RK7040", 3, 66, [](CSFRRam& s) { s.WriteReg(48, 0xA3); }, 0, 0},
    {"model 0 KLOW", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0xE3);
     },
     kKeep, kKeep},
    {"model 0 KEN off", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0x23);
     },
     kKeep, kKeep},
    {"model 0 KSCAN off", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0x83);
     },
     kKeep, kKeep},
    {"model 0 KALL", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0xB3);
     },
     0, 0},
    {"model 0 strobes line 3", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0xA3);
     },
     0xF7, 0xFF},
    {"model 0 strobes line 12", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0xAC);
     },
     0xFF, 0xEF},
    {"model 0 reads the main registers under the window", "RK7040", 3, 66,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x20);
         s.WriteReg(48, 0xA3);
         s.WriteReg(32, 0x80);
         s.WriteReg(46, 0x00); // the window's copies
         s.WriteReg(48, 0x00);
     },
     0xF7, 0xFF},
    // Models 1 and 2: display 50 bit 5; KEYCON 32: KSEL bits 0-3, KSCAN 4, KEN 6, KLOW 7.
    {"RK7030 display off", "RK7030", 3, 57, [](CSFRRam& s) { s.WriteReg(32, 0x13); }, 0, 0},
    {"RK7030 KLOW", "RK7030", 3, 57,
     [](CSFRRam& s) {
         s.WriteReg(50, 0x20);
         s.WriteReg(32, 0x93);
     },
     kKeep, kKeep},
    {"RK7030 KSCAN off", "RK7030", 3, 57,
     [](CSFRRam& s) {
         s.WriteReg(50, 0x20);
         s.WriteReg(32, 0x43);
     },
     kKeep, kKeep},
    {"RK7030 needs no KEN", "RK7030", 3, 57,
     [](CSFRRam& s) {
         s.WriteReg(50, 0x20);
         s.WriteReg(32, 0x13);
     },
     0xF7, 0xFF},
    {"RK7021 strobes line 9", "RK7021", 3, 57,
     [](CSFRRam& s) {
         s.WriteReg(50, 0x20);
         s.WriteReg(32, 0x19);
     },
     0xFF, 0xFD},
    {"RK7021 display off", "RK7021", 3, 57, [](CSFRRam& s) { s.WriteReg(32, 0x19); }, 0, 0},
    // Model 3 has no scan update.
    {"RK7030P display on", "RK7030P", 3, 57,
     [](CSFRRam& s) {
         s.WriteReg(50, 0x20);
         s.WriteReg(32, 0x53);
     },
     kKeep, kKeep},
    {"RK7030P display off", "RK7030P", 3, 57, [](CSFRRam&) {}, kKeep, kKeep},
    // Model 4: display 47 bit 5; KEN 41 bit 0; KEYCON 32: KSEL 0-3, KALL 4, KSCAN 5, KLOW 6.
    {"model 4 display off", "RK7050", 3, 50,
     [](CSFRRam& s) {
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x23);
     },
     0, 0},
    {"model 4 KLOW", "RK7050", 3, 50,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x20);
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x63);
     },
     kKeep, kKeep},
    {"model 4 KEN off", "RK7050", 3, 50,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x20);
         s.WriteReg(41, 0x0E);
         s.WriteReg(32, 0x23);
     },
     kKeep, kKeep},
    {"model 4 KSCAN off", "RK7050", 3, 50,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x20);
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x03);
     },
     kKeep, kKeep},
    {"model 4 KALL", "RK7050", 3, 50,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x20);
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x33);
     },
     0, 0},
    {"model 4 strobes line 3", "RK7050", 3, 50,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x20);
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x23);
     },
     0xF7, 0xFF},
    // Family 1: no display gate; KEYCON 34: KSEL 0-3, KALL 4, KSCAN 5.
    {"family 1 KSCAN off", "RK7030", 1, 60, [](CSFRRam& s) { s.WriteReg(34, 0x13); }, kKeep, kKeep},
    {"family 1 KALL", "RK7030", 1, 60, [](CSFRRam& s) { s.WriteReg(34, 0x33); }, 0, 0},
    {"family 1 strobes line 15", "RK7030", 1, 60, [](CSFRRam& s) { s.WriteReg(34, 0x2F); }, 0xFF,
     0x7F},
};

TEST(KeyScan, ScanUpdatePerModel) {
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChip(c.model, c.family);
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(c.ko0, kHeld0);
        sfr.WriteReg(c.ko0 + 1, kHeld1);
        c.setup(sfr);
        cpu->ScanUpdate();
        EXPECT_EQ(sfr.RawReg(c.ko0), c.expect0 == kKeep ? kHeld0 : c.expect0);
        EXPECT_EQ(sfr.RawReg(c.ko0 + 1), c.expect1 == kKeep ? kHeld1 : c.expect1);
    }
}

// RK7030: P0 16 (pull level 41, direction 45 = 0xFF after set-up), display 50 bit 5, KEYCON 32
// = 0x50 (KSCAN and KEN, KSEL 0). A key on scan line 0 pulls its return line low; a key on
// another line drives it high.
struct StrobedKeyCase {
    int pull;
    int scanBit;
    int p0Bit2;
};

TEST(KeyScan, StrobedLineMeetsThePressedKey) {
    constexpr StrobedKeyCase kCases[] = {{0xFF, 0, 0}, {0x00, 0, 0}, {0x00, 3, 1}, {0xFF, 3, 1}};
    for (const StrobedKeyCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.pull << " line " << c.scanBit);
        auto cpu = MakeChip("RK7030");
        CSFRRam& sfr = cpu->sfr;
        sfr.WriteReg(50, 0x20);
        sfr.WriteReg(32, 0x50);
        sfr.WriteReg(41, c.pull);
        cpu->ScanUpdate();
        ASSERT_EQ(sfr.ReadReg(57), 0xFE);
        ASSERT_EQ(sfr.ReadReg(58), 0xFF);
        cpu->keyStatus.KeyDown(16, 2, 57, c.scanBit, 0);
        cpu->keyStatus.ApplyKeys();
        EXPECT_EQ((sfr.ReadReg(16) >> 2) & 1, c.p0Bit2);
    }
}

// With the display off every scan output is low, so every enabled key reads as pressed.
TEST(KeyScan, DisplayOffMakesEveryEnabledKeyReadPressed) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(32, 0x50);
    sfr.WriteReg(41, 0xFF);
    sfr.WriteReg(57, 0xFE);
    sfr.WriteReg(58, 0xFF);
    cpu->ScanUpdate();
    EXPECT_EQ(sfr.ReadReg(57), 0);
    EXPECT_EQ(sfr.ReadReg(58), 0);
    // Keys on lines 3 and 12, which no KSEL strobes together.
    constexpr int kKeys[][3] = {{1, 57, 3}, {6, 58, 4}};
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k[0]);
        cpu->keyStatus.KeyDown(16, k[0], k[1], k[2], 0);
        cpu->keyStatus.ApplyKeys();
        EXPECT_EQ(sfr.ReadReg(16), 0xFF & ~(1 << k[0]));
        cpu->keyStatus.KeyUp(16, k[0], k[1], k[2]);
        cpu->keyStatus.TakeRelease();
    }
}

// A scan output rewritten with the value it holds changes nothing, except for a data breakpoint,
// which must still count the write.
TEST(KeyScan, UnchangedOutputsAreStillWrittenForDataBreakpoints) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    sfr.WriteReg(50, 0x20);
    sfr.WriteReg(32, 0x50);
    cpu->ScanUpdate();
    ASSERT_EQ(sfr.ReadReg(57), 0xFE);
    test::WatchRegister(*cpu, 57);
    ASSERT_EQ(cpu->dataBreakHit, 0);
    cpu->ScanUpdate();
    EXPECT_EQ(cpu->dataBreakHit, 1);
}

} // namespace
} // namespace tq580
