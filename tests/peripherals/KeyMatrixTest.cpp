// The key matrix: pin levels and pin enabling per model, applying and releasing keys, the key
// list's rules and its hand-over between the user-interface thread and the worker.
#include "core/ChipFixture.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tq580 {
namespace {

using test::MakeChip;

using Setup = void (*)(CSFRRam&);

std::unique_ptr<CCpu> MakeChipWithOptions(const char* name, int family, int line3, int line7) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, family, name, 0, line3, line7);
    return cpu;
}

std::vector<int> Snapshot(const CSFRRam& sfr) {
    std::vector<int> cells;
    for (unsigned r = 0; r < sfr.Map().regCount; ++r) {
        cells.push_back(sfr.regs[r]);
    }
    return cells;
}

int Bit(const CSFRRam& sfr, unsigned reg, int bit) {
    return (sfr.ReadReg(reg) >> bit) & 1;
}

// ---- Levels ---------------------------------------------------------------------------------

TEST(KeyMatrixLevels, KeyReadsOneWhenTheMeanReachesOneHalf) {
    constexpr double kLevels[] = {CKeyStatus::kHigh, CKeyStatus::kReturnHigh,
                                  CKeyStatus::kReturnLow, CKeyStatus::kLow};
    constexpr int kKey[4][4] = {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}};
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(CKeyStatus::KeyLevel(kLevels[a], kLevels[b]), kKey[a][b])
                << kLevels[a] << " with " << kLevels[b];
        }
    }
}

struct PinLevelCase {
    const char* what;
    const char* model;
    int family;
    Setup setup;
    int reg;
    int bit;
    double level;
};

const PinLevelCase kPinLevelCases[] = {
    // RK7030: P0 16 (pull level 41), P1 17 (direction 47), scan outputs 57/58, KLOW 32 bit 7.
    {"return line reads 1", "RK7030", 3, [](CSFRRam& s) { s.WriteReg(41, 0x04); }, 16, 2, 0.6},
    {"return line reads 0", "RK7030", 3, [](CSFRRam&) {}, 16, 2, 0.4},
    {"scan line high", "RK7030", 3, [](CSFRRam& s) { s.WriteReg(57, 0x02); }, 57, 1, 0.9},
    {"scan line low", "RK7030", 3, [](CSFRRam& s) { s.WriteReg(57, 0x02); }, 57, 0, 0.0},
    {"second scan output", "RK7030", 3, [](CSFRRam& s) { s.WriteReg(58, 0x80); }, 58, 7, 0.9},
    {"KLOW drives scan lines low", "RK7030", 3,
     [](CSFRRam& s) {
         s.WriteReg(57, 0xFF);
         s.WriteReg(32, 0x80);
     },
     57, 1, 0.0},
    {"P1 all inputs floats", "RK7030", 3, [](CSFRRam&) {}, 17, 3, 0.9},
    {"P1 own line input floats", "RK7030", 3, [](CSFRRam& s) { s.WriteReg(47, 0x08); }, 17, 3, 0.9},
    {"P1 output high", "RK7030", 3,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x00);
         s.WriteReg(17, 0x08);
     },
     17, 3, 0.9},
    {"P1 output low", "RK7030", 3,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x00);
         s.WriteReg(17, 0x08);
     },
     17, 2, 0.0},
    {"P1 output under KLOW", "RK7030", 3,
     [](CSFRRam& s) {
         s.WriteReg(47, 0x00);
         s.WriteReg(17, 0xFF);
         s.WriteReg(32, 0x80);
     },
     17, 3, 0.0},
    {"P2 is no key pin", "RK7030", 3, [](CSFRRam& s) { s.WriteReg(48, 0xFF); }, 18, 0, 0.0},
    // RK7040: P0 49 (pull 50), P1 55 (pull 56, direction 57), scan outputs 66/67, KLOW 48 bit 6.
    {"model 0 return line", "RK7040", 3, [](CSFRRam& s) { s.WriteReg(50, 0x01); }, 49, 0, 0.6},
    {"model 0 P1 all inputs", "RK7040", 3, [](CSFRRam&) {}, 55, 3, 0.9},
    {"model 0 P1 own input line is a scan line", "RK7040", 3,
     [](CSFRRam& s) { s.WriteReg(57, 0x08); }, 55, 3, 0.0},
    {"model 0 scan line", "RK7040", 3, [](CSFRRam& s) { s.WriteReg(66, 0x01); }, 66, 0, 0.9},
    {"model 0 KLOW", "RK7040", 3,
     [](CSFRRam& s) {
         s.WriteReg(66, 0x01);
         s.WriteReg(48, 0x40);
     },
     66, 0, 0.0},
    // RK7050: P1 17 has two lines, direction 46; scan outputs 50/51.
    {"model 4 P1 all inputs", "RK7050", 3, [](CSFRRam&) {}, 17, 0, 0.9},
    {"model 4 P1 output high", "RK7050", 3,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x01);
         s.WriteReg(17, 0x02);
     },
     17, 1, 0.9},
    {"model 4 P1 output low", "RK7050", 3, [](CSFRRam& s) { s.WriteReg(46, 0x01); }, 17, 1, 0.0},
    {"model 4 P1 line 2 is a scan line", "RK7050", 3,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x00);
         s.ForceRegBit(17, 2, 1);
     },
     17, 2, 0.9},
    {"model 4 P1 line 5 is unwired", "RK7050", 3,
     [](CSFRRam& s) {
         s.WriteReg(46, 0x00);
         s.ForceRegBit(17, 5, 1);
     },
     17, 5, 0.0},
    {"model 4 scan line", "RK7050", 3, [](CSFRRam& s) { s.WriteReg(50, 0x04); }, 50, 2, 0.9},
    // Family 1: P0 25, scan outputs 60/61 configured by 62 (0x33 after set-up), KSCAN 34 bit 5.
    {"family 1 return line", "RK7030", 1, [](CSFRRam& s) { s.WriteReg(25, 0x02); }, 25, 1, 0.6},
    {"family 1 return input while the scan is off", "RK7030", 1, [](CSFRRam&) {}, 60, 1, 0.4},
    {"family 1 return input reads 1", "RK7030", 1, [](CSFRRam& s) { s.WriteReg(60, 0x02); }, 60, 1,
     0.6},
    {"family 1 return input driven while scanning", "RK7030", 1,
     [](CSFRRam& s) {
         s.WriteReg(34, 0x20);
         s.WriteReg(60, 0x02);
     },
     60, 1, 0.9},
    {"family 1 lines 4-7 follow bit 1", "RK7030", 1,
     [](CSFRRam& s) {
         s.WriteReg(62, 0x01);
         s.WriteReg(60, 0x20);
     },
     60, 5, 0.9},
    {"family 1 second output uses bit 4", "RK7030", 1,
     [](CSFRRam& s) {
         s.WriteReg(62, 0x10);
         s.WriteReg(61, 0x04);
     },
     61, 2, 0.6},
    {"family 1 second output driven", "RK7030", 1,
     [](CSFRRam& s) {
         s.WriteReg(62, 0x01);
         s.WriteReg(61, 0x04);
     },
     61, 2, 0.9},
    {"family 1 other register", "RK7030", 1, [](CSFRRam& s) { s.WriteReg(26, 0xFF); }, 26, 0, 0.0},
};

TEST(KeyMatrixLevels, PinLevelPerModelAndRegister) {
    for (const PinLevelCase& c : kPinLevelCases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChip(c.model, c.family);
        c.setup(cpu->sfr);
        EXPECT_DOUBLE_EQ(cpu->keyStatus.PinLevel(c.reg, c.bit), c.level);
    }
}

// ---- Pin enabling ---------------------------------------------------------------------------

struct EnableCase {
    const char* what;
    const char* model;
    int family;
    int line3;
    int line7;
    Setup setup;
    int reg;
    int bit;
    bool enabled;
};

void None(CSFRRam&) {}

const EnableCase kEnableCases[] = {
    // RK7040: P0DIR 51, P1DIR 57, P2DIR 60, KEYCON 48 (KLOW bit 6, KEN bit 7), window 32 bit 7.
    {"RK7040 line 7 always", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(51, 0); }, 49, 7, true},
    {"RK7040 line 3 without scan", "RK7040", 3, 0, 0, None, 49, 3, false},
    {"RK7040 line 6 without scan", "RK7040", 3, 0, 0, None, 49, 6, false},
    {"RK7040 line 3 with KEN", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(48, 0x80); }, 49, 3,
     true},
    {"RK7040 line 3 with KLOW", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(48, 0x40); }, 49, 3,
     true},
    {"RK7040 line 3 output", "RK7040", 3, 0, 0,
     [](CSFRRam& s) {
         s.WriteReg(48, 0x80);
         s.WriteReg(51, 0xF7);
     },
     49, 3, false},
    {"RK7040 window hides line 7", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x80); }, 49,
     7, false},
    {"RK7040 P1 input", "RK7040", 3, 0, 0, None, 55, 2, true},
    {"RK7040 P1 output", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(57, 0xFB); }, 55, 2, false},
    {"RK7040 window hides P1", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x80); }, 55, 2,
     false},
    {"RK7040 P2 output", "RK7040", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(60, 0x00); }, 58, 0, false},
    {"RK7040 other pin under the window", "RK7040", 3, 0, 0,
     [](CSFRRam& s) { s.WriteReg(32, 0x80); }, 61, 0, true},
    // RK7021: P0DIR 45 (lines 0-3 always inputs), P1DIR 47, KEN 32 bit 6, KLOW 32 bit 7, extra
    // lines 50 bit 7.
    {"RK7021 line 2 without scan", "RK7021", 3, 0, 0, None, 16, 2, false},
    {"RK7021 line 2 with KEN", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x40); }, 16, 2,
     true},
    {"RK7021 line 2 with KLOW", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x80); }, 16, 2,
     true},
    {"RK7021 line 3 plain", "RK7021", 3, 0, 0, None, 16, 3, true},
    {"RK7021 line 4 without extra lines", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x40); },
     16, 4, false},
    {"RK7021 line 4 with extra lines", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(50, 0x80); },
     16, 4, true},
    {"RK7021 line 5 without extra lines", "RK7021", 3, 0, 0, None, 16, 5, false},
    {"RK7021 line 5 with extra lines", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(50, 0x80); },
     16, 5, true},
    {"RK7021 line 5 output", "RK7021", 3, 0, 0,
     [](CSFRRam& s) {
         s.WriteReg(50, 0x80);
         s.WriteReg(45, 0xDF);
     },
     16, 5, false},
    {"RK7021 P1 output", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(47, 0xEF); }, 17, 4, false},
    {"RK7021 P2 output is not gated", "RK7021", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(49, 0); }, 18,
     0, true},
    // RK7022: the line options.
    {"RK7022 line 3 option needs KEN", "RK7022", 3, 1, 0, None, 16, 3, false},
    {"RK7022 line 3 option with KEN", "RK7022", 3, 1, 0, [](CSFRRam& s) { s.WriteReg(32, 0x40); },
     16, 3, true},
    {"RK7022 line 3 without option", "RK7022", 3, 0, 0, None, 16, 3, true},
    {"RK7022 line 7 option needs extra lines", "RK7022", 3, 0, 1, None, 16, 7, false},
    {"RK7022 line 7 option with extra lines", "RK7022", 3, 0, 1,
     [](CSFRRam& s) { s.WriteReg(50, 0x80); }, 16, 7, true},
    {"RK7022 line 7 without option", "RK7022", 3, 0, 0, None, 16, 7, true},
    {"RK7022 line 6 needs extra lines", "RK7022", 3, 0, 0, None, 16, 6, false},
    // RK7030 and RK7030P: P0DIR 45, P1DIR 47, P2DIR 49, KEN 32 bit 6.
    {"RK7030 line 1 without scan", "RK7030", 3, 0, 0, None, 16, 1, false},
    {"RK7030 line 1 with KEN", "RK7030", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x40); }, 16, 1,
     true},
    {"RK7030 line 1 output", "RK7030", 3, 0, 0,
     [](CSFRRam& s) {
         s.WriteReg(32, 0x40);
         s.WriteReg(45, 0xFD);
     },
     16, 1, false},
    {"RK7030 line 5 input only", "RK7030", 3, 0, 0, None, 16, 5, true},
    // The lines on either side of the split between scan and input only.
    {"RK7030 line 3 without scan", "RK7030", 3, 0, 0, None, 16, 3, false},
    {"RK7030 line 3 with KEN", "RK7030", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x40); }, 16, 3,
     true},
    {"RK7030 line 4 input only", "RK7030", 3, 0, 0, None, 16, 4, true},
    {"RK7030P line 3 without scan", "RK7030P", 3, 0, 0, None, 16, 3, false},
    {"RK7030P line 4 input only", "RK7030P", 3, 0, 0, None, 16, 4, true},
    {"RK7030 line 5 output", "RK7030", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(45, 0xDF); }, 16, 5,
     false},
    {"RK7030 P1 output", "RK7030", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(47, 0xFE); }, 17, 0, false},
    {"RK7030 P2 input", "RK7030", 3, 0, 0, None, 18, 0, true},
    {"RK7030 P2 output", "RK7030", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(49, 0xFE); }, 18, 0, false},
    {"RK7030P line 1 without scan", "RK7030P", 3, 0, 0, None, 16, 1, false},
    {"RK7030P line 5 input", "RK7030P", 3, 0, 0, None, 16, 5, true},
    // RK7050: KEN 41 bit 0, KLOW 32 bit 6, P1DIR 46.
    {"RK7050 line 0 without scan", "RK7050", 3, 0, 0, None, 16, 0, false},
    {"RK7050 line 0 with KEN", "RK7050", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(41, 0x0F); }, 16, 0,
     true},
    {"RK7050 line 0 with KLOW", "RK7050", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(32, 0x40); }, 16, 0,
     true},
    {"RK7050 line 7 always", "RK7050", 3, 0, 0, None, 16, 7, true},
    {"RK7050 line 3 without scan", "RK7050", 3, 0, 0, None, 16, 3, false},
    {"RK7050 line 3 with KEN", "RK7050", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(41, 0x0F); }, 16, 3,
     true},
    {"RK7050 line 4 never", "RK7050", 3, 0, 0,
     [](CSFRRam& s) {
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x40);
     },
     16, 4, false},
    {"RK7050 line 6 never", "RK7050", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(41, 0x0F); }, 16, 6,
     false},
    {"RK7050 P1 line 2 never", "RK7050", 3, 0, 0, None, 17, 2, false},
    {"RK7050 line 5 never", "RK7050", 3, 0, 0,
     [](CSFRRam& s) {
         s.WriteReg(41, 0x0F);
         s.WriteReg(32, 0x40);
     },
     16, 5, false},
    {"RK7050 P1 line 1 input", "RK7050", 3, 0, 0, None, 17, 1, true},
    {"RK7050 P1 line 1 output", "RK7050", 3, 0, 0, [](CSFRRam& s) { s.WriteReg(46, 0x01); }, 17, 1,
     false},
    {"RK7050 P1 line 3 never", "RK7050", 3, 0, 0, None, 17, 3, false},
    {"bit numbers above 7", "RK7050", 3, 0, 0, None, 16, 9, true},
    // Everything else.
    {"family 1 ignores the model name", "RK7030", 1, 0, 0, None, 16, 1, true},
    {"unknown name", "XYZ", 3, 0, 0, None, 16, 1, true},
};

TEST(KeyMatrixEnabling, PinEnabledPerModelName) {
    for (const EnableCase& c : kEnableCases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChipWithOptions(c.model, c.family, c.line3, c.line7);
        c.setup(cpu->sfr);
        EXPECT_EQ(cpu->keyStatus.PinEnabled(c.reg, c.bit), c.enabled);
    }
}

// ---- Applying and releasing on RK7030 -----------------------------------------------------
// P0 16 (pull level 41, direction 45), P1 17 (pull 46, direction 47), KEYCON 32 (KEN bit 6,
// KLOW bit 7), scan outputs 57 and 58.

class KeyMatrixRK7030 : public testing::Test {
protected:
    std::unique_ptr<CCpu> cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;

    // One pass of the worker loop: the release step, then the apply step.
    void Pass() {
        keys.TakeRelease();
        keys.ApplyKeys();
    }
    // The key scan enabled with scan line 0 low, and every return line pulled to `pull`.
    void ScanLine0(int pull) {
        sfr.WriteReg(32, 0x40);
        sfr.WriteReg(41, pull);
        sfr.WriteReg(57, 0xFE);
        sfr.WriteReg(58, 0xFF);
    }
};

TEST_F(KeyMatrixRK7030, KlowPullsEveryEnabledKeyLowWhateverKselSays) {
    sfr.WriteReg(41, 0xFF);
    sfr.WriteReg(57, 0xFE);
    sfr.WriteReg(58, 0xFF);
    sfr.WriteReg(32, 0x85); // KLOW, KSEL 5
    // Return line and scan pin of keys on the strobed line, on high lines of both outputs.
    constexpr int kKeys[][3] = {{1, 57, 0}, {2, 57, 3}, {6, 58, 1}};
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k[0]);
        keys.KeyDown(16, k[0], k[1], k[2], 0);
        Pass();
        EXPECT_EQ(sfr.ReadReg(16), 0xFF & ~(1 << k[0]));
        EXPECT_EQ(keys.Applied(), std::vector<int>{1});
        keys.KeyUp(16, k[0], k[1], k[2]);
        Pass();
        EXPECT_EQ(sfr.ReadReg(16), 0xFF);
    }
}

// With the pull level at `pull` the key's line reads the opposite after the key is applied;
// its release brings back the pull level, and the firmware's latch never moves.
TEST_F(KeyMatrixRK7030, ReleaseRestoresThePullLevelAndLeavesTheLatch) {
    for (int pull : {0xFF, 0x00}) {
        SCOPED_TRACE(pull);
        ScanLine0(pull);
        const int latch = sfr.portLatch[0];
        const int scanBit = pull ? 0 : 3; // line 0 is low, line 3 high
        keys.KeyDown(16, 2, 57, scanBit, 0);
        Pass();
        EXPECT_EQ(Bit(sfr, 16, 2), pull ? 0 : 1);
        EXPECT_EQ(sfr.portLatch[0], latch);
        keys.KeyUp(16, 2, 57, scanBit);
        Pass();
        EXPECT_EQ(Bit(sfr, 16, 2), Bit(sfr, 41, 2));
        EXPECT_EQ(sfr.portLatch[0], latch);
        EXPECT_TRUE(keys.Keys().empty());
    }
}

TEST_F(KeyMatrixRK7030, KeyOnAnOutputLineIsNeitherAppliedNorRestored) {
    ScanLine0(0x04);
    sfr.WriteReg(45, 0xFB); // line 2 an output, latch 0
    ASSERT_EQ(Bit(sfr, 16, 2), 0);
    keys.KeyDown(16, 2, 57, 3, 0); // would drive the line to 1
    Pass();
    EXPECT_EQ(Bit(sfr, 16, 2), 0);
    EXPECT_EQ(keys.Applied(), std::vector<int>{0});
    keys.KeyUp(16, 2, 57, 3);
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(Bit(sfr, 16, 2), 0); // not the pull level: the pins were never touched
}

TEST_F(KeyMatrixRK7030, GroundKeyPullsPinALowAndNothingElse) {
    sfr.WriteReg(41, 0xFF);
    sfr.WriteReg(32, 0x40);
    std::vector<int> expected = Snapshot(sfr);
    expected[16] = 0xFB;
    keys.KeyDown(16, 2, 0, 5, 0);
    Pass();
    EXPECT_EQ(Snapshot(sfr), expected);
}

TEST_F(KeyMatrixRK7030, OtherPinFollowsPinBWhichStaysUntouched) {
    ScanLine0(0x00);
    sfr.WriteReg(46, 0x01); // P1 inputs pulled to 0x01
    // P1 line b follows scan line b: line 0 is low, line 1 high.
    for (int b : {0, 1}) {
        SCOPED_TRACE(b);
        keys.KeyDown(17, b, 57, b, 0);
        Pass();
        EXPECT_EQ(Bit(sfr, 17, b), b);
        EXPECT_EQ(sfr.ReadReg(57), 0xFE);
        keys.KeyUp(17, b, 57, b);
        keys.TakeRelease();
        EXPECT_EQ(sfr.ReadReg(17), 0x01);
        EXPECT_EQ(sfr.ReadReg(57), 0xFE);
    }
}

TEST_F(KeyMatrixRK7030, KeyPressedTwiceIsListedTwiceAndOneReleaseRestoresThePins) {
    ScanLine0(0xFF);
    keys.KeyDown(16, 2, 57, 0, 0);
    keys.KeyDown(16, 2, 57, 0, 0);
    Pass();
    ASSERT_EQ(keys.Keys().size(), 2u);
    ASSERT_EQ(Bit(sfr, 16, 2), 0);
    keys.KeyUp(16, 2, 57, 0);
    keys.TakeRelease();
    EXPECT_EQ(keys.Keys().size(), 1u);
    EXPECT_EQ(Bit(sfr, 16, 2), 1);
    keys.ApplyKeys(); // the other entry is still pressed
    EXPECT_EQ(Bit(sfr, 16, 2), 0);
}

TEST_F(KeyMatrixRK7030, ReleaseOfAKeyNotPressedDoesNothing) {
    ScanLine0(0xFF);
    keys.KeyDown(16, 2, 57, 0, 0);
    Pass();
    const std::vector<int> before = Snapshot(sfr);
    keys.KeyUp(16, 3, 57, 0);
    keys.TakeRelease();
    EXPECT_EQ(Snapshot(sfr), before);
    EXPECT_EQ(keys.Keys(), (std::vector<CPoint>{{16 * 256 + 2, 57 * 256}}));
    EXPECT_FALSE(keys.ReleasePending());
}

// Releases queue: two keys released before the worker's next pass both come up, in order, so
// that neither stays pressed.
TEST_F(KeyMatrixRK7030, ReleasesBeforeOnePassAreAllTakenInOrder) {
    ScanLine0(0xFF);
    keys.KeyDown(16, 2, 57, 0, 0);
    keys.KeyDown(16, 3, 57, 1, 0);
    Pass();
    ASSERT_EQ(keys.Keys().size(), 2u);
    keys.KeyUp(16, 2, 57, 0);
    keys.KeyUp(16, 3, 57, 1);
    EXPECT_TRUE(keys.ReleasePending());
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_FALSE(keys.ReleasePending());
    EXPECT_EQ(Bit(sfr, 16, 2), 1);
    EXPECT_EQ(Bit(sfr, 16, 3), 1);

    // Pressed, released, pressed again and released before one pass: the queue takes the two
    // releases in turn, and the pass then finds no key down.
    keys.KeyDown(16, 2, 57, 0, 0);
    keys.KeyUp(16, 2, 57, 0);
    keys.KeyDown(16, 2, 57, 0, 0);
    keys.KeyUp(16, 2, 57, 0);
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(Bit(sfr, 16, 2), 1);
}

TEST_F(KeyMatrixRK7030, PressAndReleaseBeforeOnePassAreNeverSeen) {
    ScanLine0(0xFF);
    const std::vector<int> before = Snapshot(sfr);
    keys.KeyDown(16, 2, 57, 0, 0);
    keys.KeyUp(16, 2, 57, 0);
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(Snapshot(sfr), before);
}

TEST_F(KeyMatrixRK7030, ClearKeysEmptiesBothLists) {
    ScanLine0(0xFF);
    keys.KeyDown(16, 2, 57, 0, 0);
    keys.KeyDown(16, 3, 57, 0, 0);
    keys.ClearKeys();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_TRUE(keys.Applied().empty());
    const std::vector<int> before = Snapshot(sfr);
    Pass();
    EXPECT_EQ(Snapshot(sfr), before);
}

// Held keys keep their bit while the firmware rewrites the port, until the key is released.
TEST_F(KeyMatrixRK7030, HoldModeRecordsTheAppliedLevels) {
    ScanLine0(0xFF);
    keys.KeyDown(16, 2, 57, 0, 1);
    keys.KeyDown(16, 4, 0, 0, 1); // a ground key
    Pass();
    ASSERT_EQ(sfr.Holds().size(), 2u);
    EXPECT_EQ(sfr.Holds()[0].value, 0);
    EXPECT_EQ(sfr.Holds()[1].value, 0);
    sfr.WriteReg(41, 0xFF); // the firmware recomposes P0
    EXPECT_EQ(sfr.ReadReg(16), 0xFF & ~0x14);
    keys.KeyUp(16, 2, 57, 0);
    keys.TakeRelease();
    ASSERT_EQ(sfr.Holds().size(), 1u);
    EXPECT_EQ(sfr.Holds()[0].bit, 4);
    EXPECT_EQ(Bit(sfr, 16, 2), 1);
}

TEST(KeyMatrixHolds, HoldAddKeepsTheFirstValueAndHoldRemoveTakesOneRecord) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    sfr.HoldAdd(16, 2, 0);
    sfr.HoldAdd(16, 2, 1);
    sfr.HoldAdd(16, 3, 1);
    ASSERT_EQ(sfr.Holds().size(), 2u);
    EXPECT_EQ(sfr.Holds()[0].value, 0);
    sfr.HoldRemove(16, 2);
    ASSERT_EQ(sfr.Holds().size(), 1u);
    EXPECT_EQ(sfr.Holds()[0].bit, 3);
}

TEST(KeyMatrixSetUp, KeepHoldsTheKeysAndRecordsHolds) {
    auto cpu = MakeChip("RK7030");
    CKeyStatus& keys = cpu->keyStatus;

    cpu->SelectModel(16, 1, 3, "RK7030", 1, 0, 0);
    ASSERT_EQ(cpu->sfr.internalAccess, 1);
    keys.ApplyKeys(); // no key pressed: only switches the internal access off
    EXPECT_EQ(cpu->sfr.internalAccess, 0);

    keys.KeyDown(16, 2, 57, 0, 0);
    cpu->SelectModel(16, 1, 3, "RK7030", 1, 0, 0);
    EXPECT_EQ(keys.Keys().size(), 1u);
    EXPECT_EQ(keys.HoldMode(), 1);
    cpu->sfr.WriteReg(32, 0x40);
    cpu->sfr.WriteReg(41, 0xFF);
    keys.ApplyKeys();
    EXPECT_EQ(cpu->sfr.internalAccess, 0);
    ASSERT_EQ(cpu->sfr.Holds().size(), 1u);
    EXPECT_EQ(cpu->sfr.Holds()[0].reg, 16);
    EXPECT_EQ(cpu->sfr.Holds()[0].bit, 2);
    EXPECT_EQ(cpu->sfr.Holds()[0].value, 0); // scan output 57 is 0 after set-up

    cpu->SelectModel(16, 1, kFamilySkip, "RK7030", 0, 0, 0); // does nothing
    EXPECT_EQ(keys.Keys().size(), 1u);
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(keys.HoldMode(), 0);
}

// ---- Other models ---------------------------------------------------------------------------

// RK7040: P0 49 (pull 50), scan output 66, window SYSCON 32 bit 7.
TEST(KeyMatrixRK7040, WindowKeepsKeysOffP0AndReleaseReadsTheMainPullLevel) {
    auto cpu = MakeChip("RK7040");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    sfr.WriteReg(50, 0xFF);
    sfr.WriteReg(66, 0xFE);
    keys.KeyDown(49, 7, 66, 0, 0);

    sfr.WriteReg(32, 0x80);
    keys.ApplyKeys();
    EXPECT_EQ(sfr.RawReg(49), 0xFF);
    EXPECT_EQ(keys.Applied(), std::vector<int>{0});

    sfr.WriteReg(32, 0x00);
    keys.ApplyKeys();
    EXPECT_EQ(sfr.RawReg(49), 0x7F);
    EXPECT_EQ(keys.Applied(), std::vector<int>{1});

    sfr.WriteReg(32, 0x80);
    sfr.WriteReg(50, 0x00); // the window's copy, not the port's pull level
    keys.KeyUp(49, 7, 66, 0);
    keys.TakeRelease();
    EXPECT_EQ(sfr.RawReg(49), 0xFF);
}

TEST(KeyMatrixRK7030P, KeysAreMarkedAppliedButNeverReachThePins) {
    auto cpu = MakeChip("RK7030P");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    sfr.WriteReg(32, 0x40);
    const std::vector<int> before = Snapshot(sfr);
    keys.KeyDown(16, 2, 0, 0, 1);
    keys.ApplyKeys();
    EXPECT_EQ(keys.Applied(), std::vector<int>{1});
    EXPECT_EQ(Snapshot(sfr), before);
    EXPECT_TRUE(sfr.Holds().empty());
}

// Family 1: P0 25 idles at 1 unless 33 bit 2 is set; scan output 60 idles at the level 62
// gives its group, unless 62 makes the group a return input.
struct Family1ReleaseCase {
    int reg33;
    int reg62;
    int scanBit; // line 0 is low, line 1 high
    int level;
    int idle25;
    int after60;
};

TEST(KeyMatrixFamily1, KeyJoinsBothPinsAndReleaseRestoresTheConfiguredIdleLevels) {
    constexpr Family1ReleaseCase kCases[] = {
        {0x00, 0x0C, 0, 0, 1, 1}, // both pins idle high
        {0x04, 0x00, 1, 1, 0, 0}, // both pins idle low
        {0x04, 0x01, 1, 1, 0, 1}, // group 0 a return input: the scan line is not restored
    };
    for (const Family1ReleaseCase& c : kCases) {
        SCOPED_TRACE(c.reg62);
        auto cpu = MakeChip("RK7030", kFamily1);
        CSFRRam& sfr = cpu->sfr;
        CKeyStatus& keys = cpu->keyStatus;
        sfr.WriteReg(33, c.reg33);
        sfr.WriteReg(62, c.reg62);
        sfr.WriteReg(34, 0x20); // KSCAN: the scan outputs are driven
        sfr.WriteReg(60, 0xFE);
        sfr.WriteReg(25, 0xFF);
        keys.KeyDown(25, 3, 60, c.scanBit, 0);
        keys.ApplyKeys();
        EXPECT_EQ(keys.Applied(), std::vector<int>{1});
        EXPECT_EQ(Bit(sfr, 25, 3), c.level);
        EXPECT_EQ(Bit(sfr, 60, c.scanBit), c.level);
        keys.KeyUp(25, 3, 60, c.scanBit);
        keys.TakeRelease();
        EXPECT_TRUE(keys.Keys().empty());
        EXPECT_EQ(Bit(sfr, 25, 3), c.idle25);
        EXPECT_EQ(Bit(sfr, 60, c.scanBit), c.after60);
    }
}

// ---- Threads --------------------------------------------------------------------------------

// The user-interface thread presses and releases while the worker runs its passes. Each release
// waits until the worker has taken it, so every key ends released and P0 back at its pull level.
TEST(KeyMatrixThreads, PressAndReleaseAgainstWorkerPasses) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    sfr.WriteReg(32, 0x40);
    sfr.WriteReg(41, 0xFF);
    sfr.WriteReg(57, 0xFE);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!done.load(std::memory_order_acquire)) {
            keys.TakeRelease();
            keys.ApplyKeys();
            std::this_thread::yield(); // the instruction between two passes
        }
        keys.TakeRelease();
        keys.ApplyKeys();
    });
    auto release = [&](int bitA, int bitB) {
        keys.KeyUp(16, bitA, 57, bitB);
        while (keys.ReleasePending()) {
            std::this_thread::yield();
        }
    };
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        keys.KeyDown(16, 2, 57, 0, 0);
        keys.KeyDown(16, 5, 57, 3, 0);
        release(2, 0);
        release(5, 3);
    }
    done.store(true, std::memory_order_release);
    worker.join();

    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(sfr.ReadReg(16), 0xFF);
    EXPECT_EQ(sfr.internalAccess, 0);
}

} // namespace
} // namespace tq580
