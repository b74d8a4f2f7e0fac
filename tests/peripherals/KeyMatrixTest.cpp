// The key matrix: pin levels and pin enabling per model, applying and releasing
// keys, the key list's rules and its hand-over between the user-interface
// thread and the worker.
#include "core/ChipFixture.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tq580 {
namespace {

using test::Ksel;
using test::MakeChip;
using test::Mask;
using test::WriteOnly;

using Setup = void (*)(CSFRRam&, const RegisterMap&);

// A key whose pin B is 0 joins pin A to ground rather than to a scan line.
constexpr int kGround = 0;

// The registers a case looks at, by their place in the model's map.
using Pin = std::uint8_t (*)(const RegisterMap&);
std::uint8_t P0(const RegisterMap& m) {
    return m.ports[0].data;
}
std::uint8_t P1(const RegisterMap& m) {
    return m.ports[1].data;
}
std::uint8_t P2(const RegisterMap& m) {
    return m.ports[2].data;
}
std::uint8_t P3(const RegisterMap& m) {
    return m.p3;
}
std::uint8_t Ko0(const RegisterMap& m) {
    return m.ko0;
}
std::uint8_t Ko1(const RegisterMap& m) {
    return m.ko1;
}
// Family 1: the register after P0, which holds no key pin.
std::uint8_t AfterP0(const RegisterMap& m) {
    return static_cast<std::uint8_t>(m.ports[0].data + 1);
}
// RK7030's P0, asked of a chip whatever its own map says.
std::uint8_t RK7030P0(const RegisterMap&) {
    return RegisterMapFor(kFamily3, LookupModel("RK7030").index).ports[0].data;
}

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

// ---- Levels
// ---------------------------------------------------------------------------------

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
    Pin reg;
    int bit;
    double level;
};

const PinLevelCase kPinLevelCases[] = {
    // RK7030: P0's pull level, P1's direction, the scan outputs and KLOW.
    {"return line reads 1", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[0].pullLevel, 0x04); }, P0, 2, 0.6},
    {"return line reads 0", "RK7030", 3, [](CSFRRam&, const RegisterMap&) {}, P0, 2, 0.4},
    {"scan line high", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ko0, 0x02); }, Ko0, 1, 0.9},
    {"scan line low", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ko0, 0x02); }, Ko0, 0, 0.0},
    {"second scan output", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ko1, 0x80); }, Ko1, 7, 0.9},
    {"KLOW drives scan lines low", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ko0, 0xFF);
         WriteOnly(s, m.klow);
     },
     Ko0, 1, 0.0},
    {"P1 all inputs floats", "RK7030", 3, [](CSFRRam&, const RegisterMap&) {}, P1, 3, 0.9},
    {"P1 own line input floats", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[1].direction, 0x08); }, P1, 3, 0.9},
    {"P1 output high", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ports[1].direction, 0x00);
         s.WriteReg(m.ports[1].data, 0x08);
     },
     P1, 3, 0.9},
    {"P1 output low", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ports[1].direction, 0x00);
         s.WriteReg(m.ports[1].data, 0x08);
     },
     P1, 2, 0.0},
    {"P1 output under KLOW", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ports[1].direction, 0x00);
         s.WriteReg(m.ports[1].data, 0xFF);
         WriteOnly(s, m.klow);
     },
     P1, 3, 0.0},
    {"P2 is no key pin", "RK7030", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[2].pullLevel, 0xFF); }, P2, 0, 0.0},
    // RK7040: P0's pull level, P1's direction, the scan output and KLOW.
    {"model 0 return line", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[0].pullLevel, 0x01); }, P0, 0, 0.6},
    {"model 0 P1 all inputs", "RK7040", 3, [](CSFRRam&, const RegisterMap&) {}, P1, 3, 0.9},
    {"model 0 P1 own input line is a scan line", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[1].direction, 0x08); }, P1, 3, 0.0},
    {"model 0 scan line", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ko0, 0x01); }, Ko0, 0, 0.9},
    {"model 0 KLOW", "RK7040", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ko0, 0x01);
         WriteOnly(s, m.klow);
     },
     Ko0, 0, 0.0},
    // RK7050: P1 has two lines.
    {"model 4 P1 all inputs", "RK7050", 3, [](CSFRRam&, const RegisterMap&) {}, P1, 0, 0.9},
    {"model 4 P1 output high", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ports[1].direction, 0x01);
         s.WriteReg(m.ports[1].data, 0x02);
     },
     P1, 1, 0.9},
    {"model 4 P1 output low", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[1].direction, 0x01); }, P1, 1, 0.0},
    {"model 4 P1 line 2 is a scan line", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ports[1].direction, 0x00);
         s.ForceRegBit(m.ports[1].data, 2, 1);
     },
     P1, 2, 0.9},
    {"model 4 P1 line 5 is unwired", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.ports[1].direction, 0x00);
         s.ForceRegBit(m.ports[1].data, 5, 1);
     },
     P1, 5, 0.0},
    {"model 4 scan line", "RK7050", 3,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ko0, 0x04); }, Ko0, 2, 0.9},
    // Family 1: the scan outputs are configured by the key line register (0x33
    // after set-up).
    {"family 1 return line", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ports[0].data, 0x02); }, P0, 1, 0.6},
    {"family 1 return input while the scan is off", "RK7030", 1,
     [](CSFRRam&, const RegisterMap&) {}, Ko0, 1, 0.4},
    {"family 1 return input reads 1", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(m.ko0, 0x02); }, Ko0, 1, 0.6},
    {"family 1 return input driven while scanning", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) {
         WriteOnly(s, m.kscan);
         s.WriteReg(m.ko0, 0x02);
     },
     Ko0, 1, 0.9},
    {"family 1 lines 4-7 follow bit 1", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.keyLineCfg, 0x01);
         s.WriteReg(m.ko0, 0x20);
     },
     Ko0, 5, 0.9},
    {"family 1 second output uses bit 4", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.keyLineCfg, 0x10);
         s.WriteReg(m.ko1, 0x04);
     },
     Ko1, 2, 0.6},
    {"family 1 second output driven", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) {
         s.WriteReg(m.keyLineCfg, 0x01);
         s.WriteReg(m.ko1, 0x04);
     },
     Ko1, 2, 0.9},
    {"family 1 other register", "RK7030", 1,
     [](CSFRRam& s, const RegisterMap& m) { s.WriteReg(AfterP0(m), 0xFF); }, AfterP0, 0, 0.0},
};

TEST(KeyMatrixLevels, PinLevelPerModelAndRegister) {
    for (const PinLevelCase& c : kPinLevelCases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChip(c.model, c.family);
        c.setup(cpu->sfr, cpu->Map());
        EXPECT_DOUBLE_EQ(cpu->keyStatus.PinLevel(c.reg(cpu->Map()), c.bit), c.level);
    }
}

// ---- Pin enabling
// ---------------------------------------------------------------------------

struct EnableCase {
    const char* what;
    const char* model;
    int family;
    int line3;
    int line7;
    Setup setup;
    Pin reg;
    int bit;
    bool enabled;
};

void None(CSFRRam&, const RegisterMap&) {}

// Model 4 keeps KEN in P0CFG beside the wake options; the cases set all four.
void Model4KenAndWakeOptions(CSFRRam& s, const RegisterMap& m) {
    s.WriteReg(m.p0cfg, Mask(m.ken, m.kwm, m.wakeMode2, m.wakeLine7));
}

const EnableCase kEnableCases[] = {
    // RK7040: the port directions, KLOW and KEN, and the register window.
    {"RK7040 line 7 always", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[0].direction, 0);
     },
     P0, 7, true},
    {"RK7040 line 3 without scan", "RK7040", 3, 0, 0, None, P0, 3, false},
    {"RK7040 line 6 without scan", "RK7040", 3, 0, 0, None, P0, 6, false},
    {"RK7040 line 3 with KEN", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.ken); }, P0, 3,
     true},
    {"RK7040 line 3 with KLOW", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.klow); }, P0, 3,
     true},
    {"RK7040 line 3 output", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       WriteOnly(s, m.ken);
       s.WriteReg(m.ports[0].direction, 0xF7);
     },
     P0, 3, false},
    {"RK7040 window hides line 7", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.window); }, P0, 7,
     false},
    {"RK7040 P1 input", "RK7040", 3, 0, 0, None, P1, 2, true},
    {"RK7040 P1 output", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[1].direction, 0xFB);
     },
     P1, 2, false},
    {"RK7040 window hides P1", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.window); }, P1, 2,
     false},
    {"RK7040 P2 output", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[2].direction, 0x00);
     },
     P2, 0, false},
    {"RK7040 other pin under the window", "RK7040", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.window); }, P3, 0,
     true},
    // RK7021: P0 lines 0-3 always inputs; KEN, KLOW and the extra lines.
    {"RK7021 line 2 without scan", "RK7021", 3, 0, 0, None, P0, 2, false},
    {"RK7021 line 2 with KEN", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.ken); }, P0, 2,
     true},
    {"RK7021 line 2 with KLOW", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.klow); }, P0, 2,
     true},
    {"RK7021 line 3 plain", "RK7021", 3, 0, 0, None, P0, 3, true},
    {"RK7021 line 4 without extra lines", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.ken); }, P0, 4,
     false},
    {"RK7021 line 4 with extra lines", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.extraLines); }, P0,
     4, true},
    {"RK7021 line 5 without extra lines", "RK7021", 3, 0, 0, None, P0, 5,
     false},
    {"RK7021 line 5 with extra lines", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.extraLines); }, P0,
     5, true},
    {"RK7021 line 5 output", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       WriteOnly(s, m.extraLines);
       s.WriteReg(m.ports[0].direction, 0xDF);
     },
     P0, 5, false},
    {"RK7021 P1 output", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[1].direction, 0xEF);
     },
     P1, 4, false},
    {"RK7021 P2 output is not gated", "RK7021", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[2].direction, 0);
     },
     P2, 0, true},
    // RK7022: the line options.
    {"RK7022 line 3 option needs KEN", "RK7022", 3, 1, 0, None, P0, 3, false},
    {"RK7022 line 3 option with KEN", "RK7022", 3, 1, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.ken); }, P0, 3,
     true},
    {"RK7022 line 3 without option", "RK7022", 3, 0, 0, None, P0, 3, true},
    {"RK7022 line 7 option needs extra lines", "RK7022", 3, 0, 1, None, P0, 7,
     false},
    {"RK7022 line 7 option with extra lines", "RK7022", 3, 0, 1,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.extraLines); }, P0,
     7, true},
    {"RK7022 line 7 without option", "RK7022", 3, 0, 0, None, P0, 7, true},
    {"RK7022 line 6 needs extra lines", "RK7022", 3, 0, 0, None, P0, 6, false},
    // RK7030 and RK7030P: the port directions and KEN.
    {"RK7030 line 1 without scan", "RK7030", 3, 0, 0, None, P0, 1, false},
    {"RK7030 line 1 with KEN", "RK7030", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.ken); }, P0, 1,
     true},
    {"RK7030 line 1 output", "RK7030", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       WriteOnly(s, m.ken);
       s.WriteReg(m.ports[0].direction, 0xFD);
     },
     P0, 1, false},
    {"RK7030 line 5 input only", "RK7030", 3, 0, 0, None, P0, 5, true},
    // The lines on either side of the split between scan and input only.
    {"RK7030 line 3 without scan", "RK7030", 3, 0, 0, None, P0, 3, false},
    {"RK7030 line 3 with KEN", "RK7030", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.ken); }, P0, 3,
     true},
    {"RK7030 line 4 input only", "RK7030", 3, 0, 0, None, P0, 4, true},
    {"RK7030P line 3 without scan", "RK7030P", 3, 0, 0, None, P0, 3, false},
    {"RK7030P line 4 input only", "RK7030P", 3, 0, 0, None, P0, 4, true},
    {"RK7030 line 5 output", "RK7030", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[0].direction, 0xDF);
     },
     P0, 5, false},
    {"RK7030 P1 output", "RK7030", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[1].direction, 0xFE);
     },
     P1, 0, false},
    {"RK7030 P2 input", "RK7030", 3, 0, 0, None, P2, 0, true},
    {"RK7030 P2 output", "RK7030", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[2].direction, 0xFE);
     },
     P2, 0, false},
    {"RK7030P line 1 without scan", "RK7030P", 3, 0, 0, None, P0, 1, false},
    {"RK7030P line 5 input", "RK7030P", 3, 0, 0, None, P0, 5, true},
    // RK7050: KEN in P0CFG, KLOW in KEYCON; P1 has two lines.
    {"RK7050 line 0 without scan", "RK7050", 3, 0, 0, None, P0, 0, false},
    {"RK7050 line 0 with KEN", "RK7050", 3, 0, 0, Model4KenAndWakeOptions, P0,
     0, true},
    {"RK7050 line 0 with KLOW", "RK7050", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) { WriteOnly(s, m.klow); }, P0, 0,
     true},
    {"RK7050 line 7 always", "RK7050", 3, 0, 0, None, P0, 7, true},
    {"RK7050 line 3 without scan", "RK7050", 3, 0, 0, None, P0, 3, false},
    {"RK7050 line 3 with KEN", "RK7050", 3, 0, 0, Model4KenAndWakeOptions, P0,
     3, true},
    {"RK7050 line 4 never", "RK7050", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       Model4KenAndWakeOptions(s, m);
       WriteOnly(s, m.klow);
     },
     P0, 4, false},
    {"RK7050 line 6 never", "RK7050", 3, 0, 0, Model4KenAndWakeOptions, P0, 6,
     false},
    {"RK7050 P1 line 2 never", "RK7050", 3, 0, 0, None, P1, 2, false},
    {"RK7050 line 5 never", "RK7050", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       Model4KenAndWakeOptions(s, m);
       WriteOnly(s, m.klow);
     },
     P0, 5, false},
    {"RK7050 P1 line 1 input", "RK7050", 3, 0, 0, None, P1, 1, true},
    {"RK7050 P1 line 1 output", "RK7050", 3, 0, 0,
     [](CSFRRam &s, const RegisterMap &m) {
       s.WriteReg(m.ports[1].direction, 0x01);
     },
     P1, 1, false},
    {"RK7050 P1 line 3 never", "RK7050", 3, 0, 0, None, P1, 3, false},
    {"bit numbers above 7", "RK7050", 3, 0, 0, None, P0, 9, true},
    // Everything else: no gating, whatever the pin.
    {"family 1 ignores the model name", "RK7030", 1, 0, 0, None, RK7030P0, 1,
     true},
    {"unknown name", "XYZ", 3, 0, 0, None, RK7030P0, 1, true},
};

TEST(KeyMatrixEnabling, PinEnabledPerModelName) {
    for (const EnableCase& c : kEnableCases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChipWithOptions(c.model, c.family, c.line3, c.line7);
        c.setup(cpu->sfr, cpu->Map());
        EXPECT_EQ(cpu->keyStatus.PinEnabled(c.reg(cpu->Map()), c.bit), c.enabled);
    }
}

// ---- Applying and releasing on RK7030
// -----------------------------------------------------

class KeyMatrixRK7030 : public testing::Test {
protected:
    std::unique_ptr<CCpu> cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    const RegisterMap& m = cpu->Map();
    const std::uint8_t p0 = m.ports[0].data;
    const std::uint8_t p1 = m.ports[1].data;
    const std::uint8_t ko0 = m.ko0;
    const std::uint8_t ko1 = m.ko1;

    // One pass of the worker loop: the release step, then the apply step.
    void Pass() {
        keys.TakeRelease();
        keys.ApplyKeys();
    }
    // The key scan enabled with scan line 0 low, and every return line pulled to
    // `pull`.
    void ScanLine0(int pull) {
        WriteOnly(sfr, m.ken);
        sfr.WriteReg(m.ports[0].pullLevel, pull);
        sfr.WriteReg(ko0, 0xFE);
        sfr.WriteReg(ko1, 0xFF);
    }
};

TEST_F(KeyMatrixRK7030, KlowPullsEveryEnabledKeyLowWhateverKselSays) {
    sfr.WriteReg(m.ports[0].pullLevel, 0xFF);
    sfr.WriteReg(ko0, 0xFE);
    sfr.WriteReg(ko1, 0xFF);
    sfr.WriteReg(m.keycon, Mask(m.klow) | Ksel(5));
    // Return line and scan pin of keys on the strobed line, on high lines of both
    // outputs.
    const int kKeys[][3] = {{1, ko0, 0}, {2, ko0, 3}, {6, ko1, 1}};
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k[0]);
        keys.KeyDown(p0, k[0], k[1], k[2], 0);
        Pass();
        EXPECT_EQ(sfr.ReadReg(p0), 0xFF & ~(1 << k[0]));
        EXPECT_EQ(keys.Applied(), std::vector<int>{1});
        keys.KeyUp(p0, k[0], k[1], k[2]);
        Pass();
        EXPECT_EQ(sfr.ReadReg(p0), 0xFF);
    }
}

// With the pull level at `pull` the key's line reads the opposite after the key
// is applied; its release brings back the pull level, and the firmware's latch
// never moves.
TEST_F(KeyMatrixRK7030, ReleaseRestoresThePullLevelAndLeavesTheLatch) {
    for (int pull : {0xFF, 0x00}) {
        SCOPED_TRACE(pull);
        ScanLine0(pull);
        const int latch = sfr.portLatch[0];
        const int scanBit = pull ? 0 : 3; // line 0 is low, line 3 high
        keys.KeyDown(p0, 2, ko0, scanBit, 0);
        Pass();
        EXPECT_EQ(Bit(sfr, p0, 2), pull ? 0 : 1);
        EXPECT_EQ(sfr.portLatch[0], latch);
        keys.KeyUp(p0, 2, ko0, scanBit);
        Pass();
        EXPECT_EQ(Bit(sfr, p0, 2), Bit(sfr, m.ports[0].pullLevel, 2));
        EXPECT_EQ(sfr.portLatch[0], latch);
        EXPECT_TRUE(keys.Keys().empty());
    }
}

TEST_F(KeyMatrixRK7030, KeyOnAnOutputLineIsNeitherAppliedNorRestored) {
    ScanLine0(0x04);
    sfr.WriteReg(m.ports[0].direction, 0xFB); // line 2 an output, latch 0
    ASSERT_EQ(Bit(sfr, p0, 2), 0);
    keys.KeyDown(p0, 2, ko0, 3, 0); // would drive the line to 1
    Pass();
    EXPECT_EQ(Bit(sfr, p0, 2), 0);
    EXPECT_EQ(keys.Applied(), std::vector<int>{0});
    keys.KeyUp(p0, 2, ko0, 3);
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(Bit(sfr, p0, 2),
              0); // not the pull level: the pins were never touched
}

TEST_F(KeyMatrixRK7030, GroundKeyPullsPinALowAndNothingElse) {
    sfr.WriteReg(m.ports[0].pullLevel, 0xFF);
    WriteOnly(sfr, m.ken);
    std::vector<int> expected = Snapshot(sfr);
    expected[p0] = 0xFB;
    keys.KeyDown(p0, 2, kGround, 5, 0);
    Pass();
    EXPECT_EQ(Snapshot(sfr), expected);
}

TEST_F(KeyMatrixRK7030, OtherPinFollowsPinBWhichStaysUntouched) {
    ScanLine0(0x00);
    sfr.WriteReg(m.ports[1].pullLevel, 0x01); // P1 inputs pulled to 0x01
    // P1 line b follows scan line b: line 0 is low, line 1 high.
    for (int b : {0, 1}) {
        SCOPED_TRACE(b);
        keys.KeyDown(p1, b, ko0, b, 0);
        Pass();
        EXPECT_EQ(Bit(sfr, p1, b), b);
        EXPECT_EQ(sfr.ReadReg(ko0), 0xFE);
        keys.KeyUp(p1, b, ko0, b);
        keys.TakeRelease();
        EXPECT_EQ(sfr.ReadReg(p1), 0x01);
        EXPECT_EQ(sfr.ReadReg(ko0), 0xFE);
    }
}

// A key is down or up: pressed twice it is listed once, and one release brings it up.
TEST_F(KeyMatrixRK7030, KeyPressedTwiceIsListedOnceAndOneReleaseRestoresThePins) {
    ScanLine0(0xFF);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    Pass();
    ASSERT_EQ(keys.Keys(), (std::vector<CPoint>{{p0 * 256 + 2, ko0 * 256}}));
    ASSERT_EQ(Bit(sfr, p0, 2), 0);
    keys.KeyUp(p0, 2, ko0, 0);
    keys.KeyUp(p0, 2, ko0, 0); // posted once
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_FALSE(keys.ReleasePending());
    EXPECT_EQ(Bit(sfr, p0, 2), 1);
}

// Pressed again before the worker took its release, a key stays down: the press withdraws the
// release, as a second click within one pass does.
TEST_F(KeyMatrixRK7030, PressAfterAPostedReleaseKeepsTheKeyDown) {
    ScanLine0(0xFF);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    Pass();
    keys.KeyUp(p0, 2, ko0, 0);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    EXPECT_FALSE(keys.ReleasePending());
    Pass();
    EXPECT_EQ(keys.Keys().size(), 1u);
    EXPECT_EQ(Bit(sfr, p0, 2), 0);
}

// Only keys of the model's matrix are pressed or released: a pin pair it lacks (P2 as pin A, a
// port that reads no key as pin B, RK7050's scan registers on RK7030, lines past 7) changes
// nothing.
TEST_F(KeyMatrixRK7030, AKeyTheMatrixLacksIsIgnored) {
    ScanLine0(0xFF);
    const std::vector<int> before = Snapshot(sfr);
    const std::uint8_t p2 = m.ports[2].data;
    const int kNotKeys[][4] = {{p2, 0, ko0, 0},  {p0, 0, p2, 0},   {p0, 0, 50, 0},
                               {p0, 8, ko0, 0},  {p0, 0, ko0, -1}, {m.acc, 0, ko0, 0},
                               {p0, 256, ko0, 0}}; // not P1 line 0 either
    for (const auto& k : kNotKeys) {
        keys.KeyDown(k[0], k[1], k[2], k[3], 0);
        keys.KeyUp(k[0], k[1], k[2], k[3]);
    }
    EXPECT_TRUE(keys.Idle());
    Pass();
    EXPECT_EQ(Snapshot(sfr), before);
}

TEST_F(KeyMatrixRK7030, ReleaseOfAKeyNotPressedDoesNothing) {
    ScanLine0(0xFF);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    Pass();
    const std::vector<int> before = Snapshot(sfr);
    keys.KeyUp(p0, 3, ko0, 0);
    keys.TakeRelease();
    EXPECT_EQ(Snapshot(sfr), before);
    EXPECT_EQ(keys.Keys(), (std::vector<CPoint>{{p0 * 256 + 2, ko0 * 256}}));
    EXPECT_FALSE(keys.ReleasePending());
}

// Releases queue: two keys released before the worker's next pass both come up,
// in order, so that neither stays pressed.
TEST_F(KeyMatrixRK7030, ReleasesBeforeOnePassAreAllTakenInOrder) {
    ScanLine0(0xFF);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    keys.KeyDown(p0, 3, ko0, 1, 0);
    Pass();
    ASSERT_EQ(keys.Keys().size(), 2u);
    keys.KeyUp(p0, 2, ko0, 0);
    keys.KeyUp(p0, 3, ko0, 1);
    EXPECT_TRUE(keys.ReleasePending());
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_FALSE(keys.ReleasePending());
    EXPECT_EQ(Bit(sfr, p0, 2), 1);
    EXPECT_EQ(Bit(sfr, p0, 3), 1);

    // Pressed, released, pressed again and released before one pass: the queue
    // takes the two releases in turn, and the pass then finds no key down.
    keys.KeyDown(p0, 2, ko0, 0, 0);
    keys.KeyUp(p0, 2, ko0, 0);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    keys.KeyUp(p0, 2, ko0, 0);
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(Bit(sfr, p0, 2), 1);
}

TEST_F(KeyMatrixRK7030, PressAndReleaseBeforeOnePassAreNeverSeen) {
    ScanLine0(0xFF);
    const std::vector<int> before = Snapshot(sfr);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    keys.KeyUp(p0, 2, ko0, 0);
    Pass();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(Snapshot(sfr), before);
}

TEST_F(KeyMatrixRK7030, ClearKeysEmptiesBothLists) {
    ScanLine0(0xFF);
    keys.KeyDown(p0, 2, ko0, 0, 0);
    keys.KeyDown(p0, 3, ko0, 0, 0);
    keys.ClearKeys();
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_TRUE(keys.Applied().empty());
    const std::vector<int> before = Snapshot(sfr);
    Pass();
    EXPECT_EQ(Snapshot(sfr), before);
}

// Held keys keep their bit while the firmware rewrites the port, until the key
// is released.
TEST_F(KeyMatrixRK7030, HoldModeRecordsTheAppliedLevels) {
    ScanLine0(0xFF);
    keys.KeyDown(p0, 2, ko0, 0, 1);
    keys.KeyDown(p0, 4, kGround, 0, 1);
    Pass();
    ASSERT_EQ(sfr.Holds().size(), 2u);
    EXPECT_EQ(sfr.Holds()[0].value, 0);
    EXPECT_EQ(sfr.Holds()[1].value, 0);
    sfr.WriteReg(m.ports[0].pullLevel, 0xFF); // the firmware recomposes P0
    EXPECT_EQ(sfr.ReadReg(p0), 0xFF & ~0x14);
    keys.KeyUp(p0, 2, ko0, 0);
    keys.TakeRelease();
    ASSERT_EQ(sfr.Holds().size(), 1u);
    EXPECT_EQ(sfr.Holds()[0].bit, 4);
    EXPECT_EQ(Bit(sfr, p0, 2), 1);
}

TEST(KeyMatrixHolds, HoldAddKeepsTheFirstValueAndHoldRemoveTakesOneRecord) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    const std::uint8_t p0 = cpu->Map().ports[0].data;
    sfr.HoldAdd(p0, 2, 0);
    sfr.HoldAdd(p0, 2, 1);
    sfr.HoldAdd(p0, 3, 1);
    ASSERT_EQ(sfr.Holds().size(), 2u);
    EXPECT_EQ(sfr.Holds()[0].value, 0);
    sfr.HoldRemove(p0, 2);
    ASSERT_EQ(sfr.Holds().size(), 1u);
    EXPECT_EQ(sfr.Holds()[0].bit, 3);
}

TEST(KeyMatrixSetUp, KeepHoldsTheKeysAndRecordsHolds) {
    auto cpu = MakeChip("RK7030");
    CKeyStatus& keys = cpu->keyStatus;
    const RegisterMap& m = cpu->Map();
    const std::uint8_t p0 = m.ports[0].data;

    cpu->SelectModel(16, 1, 3, "RK7030", 1, 0, 0);
    ASSERT_EQ(cpu->sfr.internalAccess, 1);
    keys.ApplyKeys(); // no key pressed: only switches the internal access off
    EXPECT_EQ(cpu->sfr.internalAccess, 0);

    keys.KeyDown(p0, 2, m.ko0, 0, 0);
    cpu->SelectModel(16, 1, 3, "RK7030", 1, 0, 0);
    EXPECT_EQ(keys.Keys().size(), 1u);
    EXPECT_EQ(keys.HoldMode(), 1);
    WriteOnly(cpu->sfr, m.ken);
    cpu->sfr.WriteReg(m.ports[0].pullLevel, 0xFF);
    keys.ApplyKeys();
    EXPECT_EQ(cpu->sfr.internalAccess, 0);
    ASSERT_EQ(cpu->sfr.Holds().size(), 1u);
    EXPECT_EQ(cpu->sfr.Holds()[0].reg, p0);
    EXPECT_EQ(cpu->sfr.Holds()[0].bit, 2);
    EXPECT_EQ(cpu->sfr.Holds()[0].value, 0); // scan output KO0 is 0 after set-up

    cpu->SelectModel(16, 1, kFamilySkip, "RK7030", 0, 0, 0); // does nothing
    EXPECT_EQ(keys.Keys().size(), 1u);
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(keys.HoldMode(), 0);
}

// ---- Other models
// ---------------------------------------------------------------------------

// RK7040: the window over the registers hides P0's pins.
TEST(KeyMatrixRK7040, WindowKeepsKeysOffP0AndReleaseReadsTheMainPullLevel) {
    auto cpu = MakeChip("RK7040");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    const RegisterMap& m = cpu->Map();
    const std::uint8_t p0 = m.ports[0].data;
    sfr.WriteReg(m.ports[0].pullLevel, 0xFF);
    sfr.WriteReg(m.ko0, 0xFE);
    keys.KeyDown(p0, 7, m.ko0, 0, 0);

    WriteOnly(sfr, m.window);
    keys.ApplyKeys();
    EXPECT_EQ(sfr.RawReg(p0), 0xFF);
    EXPECT_EQ(keys.Applied(), std::vector<int>{0});

    sfr.WriteReg(m.window.reg, 0x00);
    keys.ApplyKeys();
    EXPECT_EQ(sfr.RawReg(p0), 0x7F);
    EXPECT_EQ(keys.Applied(), std::vector<int>{1});

    WriteOnly(sfr, m.window);
    sfr.WriteReg(m.ports[0].pullLevel,
                 0x00); // the window's copy, not the port's pull level
    keys.KeyUp(p0, 7, m.ko0, 0);
    keys.TakeRelease();
    EXPECT_EQ(sfr.RawReg(p0), 0xFF);
}

TEST(KeyMatrixRK7030P, KeysAreMarkedAppliedButNeverReachThePins) {
    auto cpu = MakeChip("RK7030P");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    const RegisterMap& m = cpu->Map();
    WriteOnly(sfr, m.ken);
    const std::vector<int> before = Snapshot(sfr);
    keys.KeyDown(m.ports[0].data, 2, kGround, 0, 1);
    keys.ApplyKeys();
    EXPECT_EQ(keys.Applied(), std::vector<int>{1});
    EXPECT_EQ(Snapshot(sfr), before);
    EXPECT_TRUE(sfr.Holds().empty());
}

// Family 1: P0 idles at 1 unless the return-idle-low bit is set; a scan output
// idles at the level the key line register gives its group, unless it makes the
// group a return input.
struct Family1ReleaseCase {
    bool returnIdleLow;
    int keyLineCfg;
    int scanBit; // line 0 is low, line 1 high
    int level;
    int idleP0;
    int afterKo0;
};

TEST(KeyMatrixFamily1, KeyJoinsBothPinsAndReleaseRestoresTheConfiguredIdleLevels) {
    constexpr Family1ReleaseCase kCases[] = {
        {false, 0x0C, 0, 0, 1, 1}, // both pins idle high
        {true, 0x00, 1, 1, 0, 0},  // both pins idle low
        {true, 0x01, 1, 1, 0, 1},  // group 0 a return input: the scan line is not restored
    };
    for (const Family1ReleaseCase& c : kCases) {
        SCOPED_TRACE(c.keyLineCfg);
        auto cpu = MakeChip("RK7030", kFamily1);
        CSFRRam& sfr = cpu->sfr;
        CKeyStatus& keys = cpu->keyStatus;
        const RegisterMap& m = cpu->Map();
        const std::uint8_t p0 = m.ports[0].data;
        sfr.WriteReg(m.returnIdleLow.reg, c.returnIdleLow ? Mask(m.returnIdleLow) : 0);
        sfr.WriteReg(m.keyLineCfg, c.keyLineCfg);
        WriteOnly(sfr, m.kscan); // the scan outputs are driven
        sfr.WriteReg(m.ko0, 0xFE);
        sfr.WriteReg(p0, 0xFF);
        keys.KeyDown(p0, 3, m.ko0, c.scanBit, 0);
        keys.ApplyKeys();
        EXPECT_EQ(keys.Applied(), std::vector<int>{1});
        EXPECT_EQ(Bit(sfr, p0, 3), c.level);
        EXPECT_EQ(Bit(sfr, m.ko0, c.scanBit), c.level);
        keys.KeyUp(p0, 3, m.ko0, c.scanBit);
        keys.TakeRelease();
        EXPECT_TRUE(keys.Keys().empty());
        EXPECT_EQ(Bit(sfr, p0, 3), c.idleP0);
        EXPECT_EQ(Bit(sfr, m.ko0, c.scanBit), c.afterKo0);
    }
}

// ---- Threads
// --------------------------------------------------------------------------------

// The user-interface thread presses and releases while the worker runs its
// passes. Each release waits until the worker has taken it, so every key ends
// released and P0 back at its pull level.
TEST(KeyMatrixThreads, PressAndReleaseAgainstWorkerPasses) {
    auto cpu = MakeChip("RK7030");
    CSFRRam& sfr = cpu->sfr;
    CKeyStatus& keys = cpu->keyStatus;
    const RegisterMap& m = cpu->Map();
    const std::uint8_t p0 = m.ports[0].data;
    const std::uint8_t ko0 = m.ko0;
    WriteOnly(sfr, m.ken);
    sfr.WriteReg(m.ports[0].pullLevel, 0xFF);
    sfr.WriteReg(ko0, 0xFE);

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
        keys.KeyUp(p0, bitA, ko0, bitB);
        while (keys.ReleasePending()) {
            std::this_thread::yield();
        }
    };
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        keys.KeyDown(p0, 2, ko0, 0, 0);
        keys.KeyDown(p0, 5, ko0, 3, 0);
        release(2, 0);
        release(5, 3);
    }
    done.store(true, std::memory_order_release);
    worker.join();

    EXPECT_TRUE(keys.Keys().empty());
    EXPECT_EQ(sfr.ReadReg(p0), 0xFF);
    EXPECT_EQ(sfr.internalAccess, 0);
}

} // namespace
} // namespace tq580
