// The key scan update after every instruction: which scan line each model
// strobes, and how the strobe meets the pressed keys.
#include "core/ChipFixture.h"

#include <gtest/gtest.h>

namespace tq580 {
namespace {

using test::Ksel;
using test::MakeChip;
using test::Mask;
using test::WriteOnly;

constexpr int kKeep = -1; // the scan outputs keep what they held
constexpr int kHeld0 = 0x5A, kHeld1 = 0xA5;

struct ScanCase {
    const char* what;
    const char* model;
    int family;
    void (*setup)(CSFRRam&, const RegisterMap&);
    int expect0; // KO0
    int expect1; // KO1
};

const ScanCase kScanCases[] = {
    // Model 0: KEN, KLOW, KSCAN and KALL in KEYCON; the display bit gates the
    // scan.
    {"model 0 display off", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.keycon, Mask(m.ken, m.kscan) | Ksel(3)); },
     0, 0},
    {"model 0 KLOW", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken, m.klow, m.kscan) | Ksel(3));
     },
     kKeep, kKeep},
    {"model 0 KEN off", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(3));
     },
     kKeep, kKeep},
    {"model 0 KSCAN off", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken) | Ksel(3));
     },
     kKeep, kKeep},
    {"model 0 KALL", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken, m.kscan, m.kall) | Ksel(3));
     },
     0, 0},
    {"model 0 strobes line 3", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken, m.kscan) | Ksel(3));
     },
     0xF7, 0xFF},
    {"model 0 strobes line 12", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken, m.kscan) | Ksel(12));
     },
     0xFF, 0xEF},
    {"model 0 reads the main registers under the window", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken, m.kscan) | Ksel(3));
         WriteOnly(s, m.window);
         s.WriteReg(m.displayOn.reg, 0x00); // the window's copies
         s.WriteReg(m.keycon, 0x00);
     },
     0xF7, 0xFF},
    // Models 1 and 2: KSCAN, KEN and KLOW in KEYCON, no KALL; the display bit
    // gates the scan.
    {"RK7030 display off", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(3)); }, 0, 0},
    {"RK7030 KLOW", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.klow, m.kscan) | Ksel(3));
     },
     kKeep, kKeep},
    {"RK7030 KSCAN off", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken) | Ksel(3));
     },
     kKeep, kKeep},
    {"RK7030 needs no KEN", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(3));
     },
     0xF7, 0xFF},
    {"RK7021 strobes line 9", "RK7021", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(9));
     },
     0xFF, 0xFD},
    {"RK7021 display off", "RK7021", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(9)); }, 0, 0},
    // Model 3 has no scan update.
    {"RK7030P display on", "RK7030P", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.keycon, Mask(m.ken, m.kscan) | Ksel(3));
     },
     kKeep, kKeep},
    {"RK7030P display off", "RK7030P", 3, [](CSFRRam&, const RegisterMap&) {}, kKeep, kKeep},
    // Model 4: KSCAN, KLOW and KALL in KEYCON; KEN in P0CFG beside the wake
    // options.
    {"model 4 display off", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.p0cfg, Mask(m.ken, m.kwm, m.wakeMode2, m.wakeLine7));
         s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(3));
     },
     0, 0},
    {"model 4 KLOW", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.p0cfg, Mask(m.ken, m.kwm, m.wakeMode2, m.wakeLine7));
         s.WriteReg(m.keycon, Mask(m.klow, m.kscan) | Ksel(3));
     },
     kKeep, kKeep},
    {"model 4 KEN off", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.p0cfg, Mask(m.kwm, m.wakeMode2, m.wakeLine7));
         s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(3));
     },
     kKeep, kKeep},
    {"model 4 KSCAN off", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.p0cfg, Mask(m.ken, m.kwm, m.wakeMode2, m.wakeLine7));
         s.WriteReg(m.keycon, Ksel(3));
     },
     kKeep, kKeep},
    {"model 4 KALL", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.p0cfg, Mask(m.ken, m.kwm, m.wakeMode2, m.wakeLine7));
         s.WriteReg(m.keycon, Mask(m.kall, m.kscan) | Ksel(3));
     },
     0, 0},
    {"model 4 strobes line 3", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.displayOn);
         s.WriteReg(m.p0cfg, Mask(m.ken, m.kwm, m.wakeMode2, m.wakeLine7));
         s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(3));
     },
     0xF7, 0xFF},
    // Family 1: no display gate; KALL and KSCAN in KEYCON.
    {"family 1 KSCAN off", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.keycon, Mask(m.kall) | Ksel(3)); }, kKeep,
     kKeep},
    {"family 1 KALL", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.keycon, Mask(m.kall, m.kscan) | Ksel(3));
     },
     0, 0},
    {"family 1 strobes line 15", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.keycon, Mask(m.kscan) | Ksel(15)); }, 0xFF,
     0x7F},
};

TEST(KeyScan, ScanUpdatePerModel) {
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChip(c.model, c.family);
        CSFRRam& sfr = cpu->sfr;
        const RegisterMap& m = cpu->Map();
        sfr.WriteReg(m.ko0, kHeld0);
        sfr.WriteReg(m.ko1, kHeld1);
        c.setup(sfr, m);
        cpu->ScanUpdate();
        EXPECT_EQ(sfr.RawReg(m.ko0), c.expect0 == kKeep ? kHeld0 : c.expect0);
        EXPECT_EQ(sfr.RawReg(m.ko1), c.expect1 == kKeep ? kHeld1 : c.expect1);
    }
}

// RK7030 with the display on, KSCAN and KEN set and KSEL 0 (P0 all inputs after
// set-up). A key on scan line 0 pulls its return line low; a key on another
// line drives it high.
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
        const RegisterMap& m = cpu->Map();
        const PortRegs& p0 = m.ports[0];
        WriteOnly(sfr, m.displayOn);
        sfr.WriteReg(m.keycon, Mask(m.kscan, m.ken));
        sfr.WriteReg(p0.pullLevel, c.pull);
        cpu->ScanUpdate();
        ASSERT_EQ(sfr.ReadReg(m.ko0), 0xFE);
        ASSERT_EQ(sfr.ReadReg(m.ko1), 0xFF);
        cpu->keyStatus.KeyDown(p0.data, 2, m.ko0, c.scanBit, 0);
        cpu->keyStatus.ApplyKeys();
        EXPECT_EQ((sfr.ReadReg(p0.data) >> 2) & 1, c.p0Bit2);
    }
}

// With the display off every scan output is low, so every enabled key reads as
// pressed.
TEST(KeyScan, DisplayOffMakesEveryEnabledKeyReadPressed) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    const RegisterMap& m = cpu->Map();
    const std::uint8_t p0 = m.ports[0].data;
    sfr.WriteReg(m.keycon, Mask(m.kscan, m.ken));
    sfr.WriteReg(m.ports[0].pullLevel, 0xFF);
    sfr.WriteReg(m.ko0, 0xFE);
    sfr.WriteReg(m.ko1, 0xFF);
    cpu->ScanUpdate();
    EXPECT_EQ(sfr.ReadReg(m.ko0), 0);
    EXPECT_EQ(sfr.ReadReg(m.ko1), 0);
    // Keys on lines 3 and 12, which no KSEL strobes together.
    const int kKeys[][3] = {{1, m.ko0, 3}, {6, m.ko1, 4}};
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k[0]);
        cpu->keyStatus.KeyDown(p0, k[0], k[1], k[2], 0);
        cpu->keyStatus.ApplyKeys();
        EXPECT_EQ(sfr.ReadReg(p0), 0xFF & ~(1 << k[0]));
        cpu->keyStatus.KeyUp(p0, k[0], k[1], k[2]);
        cpu->keyStatus.TakeRelease();
    }
}

// A scan output rewritten with the value it holds changes nothing, except for a
// data breakpoint, which must still count the write.
TEST(KeyScan, UnchangedOutputsAreStillWrittenForDataBreakpoints) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    const RegisterMap& m = cpu->Map();
    WriteOnly(sfr, m.displayOn);
    sfr.WriteReg(m.keycon, Mask(m.kscan, m.ken));
    cpu->ScanUpdate();
    ASSERT_EQ(sfr.ReadReg(m.ko0), 0xFE);
    test::WatchRegister(*cpu, m.ko0);
    ASSERT_EQ(cpu->dataBreakHit, 0);
    cpu->ScanUpdate();
    EXPECT_EQ(cpu->dataBreakHit, 1);
}

} // namespace
} // namespace tq580
