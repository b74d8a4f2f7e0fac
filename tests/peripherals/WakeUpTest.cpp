// The wake-up condition of each model, alone and as the halt-state service uses it.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace tq580 {
namespace {

// A register store by number; `window` stores model 0's second copy instead of the main cell.
struct Store {
    // Register number; for a window store it must be at least CSFRRam::kWindowBase, since that
    // base is subtracted to index the second copy.
    unsigned reg;
    int value;
    // Defaults to false, so a two-value initializer such as {52, 0x01} stores into the main array.
    bool window = false;
};

// One parameter of WakeUpTest: the model passed to MakeChip, a label for failure output, the
// stores applied in order after the wake registers are cleared, and the result expected both from
// CheckWakeUp and from servicing a halt.
struct WakeCase {
    const char* model;
    const char* what;
    std::vector<Store> stores;
    bool wakes;
};

// Lets gtest print a failing case as its model and label rather than as raw bytes.
void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.model << ": " << c.what;
}

// Every register the wake-up reads, and timer 1's control (its halt wake-up enable), start at 0.
void ClearWakeRegisters(CCpu& cpu) {
    // The list also holds timer 1's control, so its halt wake-up enable cannot end the halt apart
    // from the stores a case makes.
    const RegisterMap& map = cpu.Map();
    for (std::uint8_t r : {map.syscon, map.keycon, map.kwm.reg, map.ken.reg, map.ports[0].data,
                           map.ports[0].pullLevel, map.pwke, map.timers[1].control}) {
        // Registers a model lacks are kNoReg in its map; skipping them keeps regs from being
        // indexed by that marker.
        if (r != kNoReg) {
            cpu.sfr.regs[r] = 0;
        }
    }
}

// Clearing runs before the stores, so each case starts from 0 in every listed register whatever
// MakeChip set up, and a later store to the same register overrides an earlier one.
std::unique_ptr<CCpu> MakeChipWith(const WakeCase& c) {
    auto cpu = test::MakeChip(c.model);
    cpu->haltPause = nullptr;
    ClearWakeRegisters(*cpu);
    for (const Store& s : c.stores) {
        if (s.window) {
            // The window offset is the register number minus kWindowBase; storing into the arrays
            // directly, rather than through WriteReg, runs none of the write side effects.
            cpu->sfr.windowRegs[s.reg - CSFRRam::kWindowBase] = s.value;
        } else {
            cpu->sfr.regs[s.reg] = s.value;
        }
    }
    return cpu;
}

// Empty fixture; its cases come from the three INSTANTIATE_TEST_SUITE_P lists below.
class WakeUpTest : public testing::TestWithParam<WakeCase> {};

TEST_P(WakeUpTest, ConditionHoldsAndEndsTheHaltExactlyAsTheModelSays) {
    auto cpu = MakeChipWith(GetParam());
    // The condition is checked on its own first, with the chip still in whatever run state
    // MakeChip left it.
    EXPECT_EQ(cpu->CheckWakeUp(), GetParam().wakes);

    // The same chip, with the same stores, then goes through the halt-state service, so a case
    // proves the condition and its use agree.
    cpu->SetRunState(RunState::Halt);
    cpu->ServicePeripherals();
    EXPECT_EQ(cpu->GetRunState(), GetParam().wakes
                                      ? RunState::SubClock
                                      : RunState::Halt); // SYSCON bit 0 is 0: the sub clock
}

// Model 0: P0 49, P0PL 50, PWKE 52, KLOW 48 bit 6, SYSCON 32 (bit 1 halt mode, bit 7 window).
INSTANTIATE_TEST_SUITE_P(
    WakeUpModel0, WakeUpTest,
    testing::Values(
        WakeCase{"RK7040",
                 "KLOW 0, line pulled low from a high pull level",
                 {{52, 0x01}, {49, 0xFE}, {50, 0x01}},
                 true},
        WakeCase{"RK7040", "KLOW 0, pull level low", {{52, 0x01}, {49, 0xFE}}, false},
        WakeCase{"RK7040", "KLOW 0, line not enabled in PWKE", {{49, 0x00}, {50, 0xFF}}, false},
        WakeCase{"RK7040",
                 "KLOW 1 in halt mode, pull level ignored",
                 {{48, 0x40}, {32, 0x02}, {52, 0x80}, {49, 0x7F}},
                 true},
        WakeCase{"RK7040",
                 "KLOW 1 in stop mode",
                 {{48, 0x40}, {52, 0x80}, {49, 0x7F}, {50, 0xFF}},
                 false},
        WakeCase{"RK7040",
                 "window selected: P0PL's second copy low",
                 {{32, 0x80},
                  {52, 0x01},
                  {49, 0xFE},
                  {50, 0x01},
                  {50, 0x00, true},
                  {49, 0xFF, true},
                  {52, 0x00, true}},
                 false},
        WakeCase{"RK7040",
                 "window selected: P0PL's second copy high, P0 and PWKE main",
                 {{32, 0x80},
                  {52, 0x01},
                  {49, 0xFE},
                  {50, 0x01, true},
                  {49, 0xFF, true},
                  {52, 0x00, true}},
                 true}));

// Models 1 and 2: P0 16, P0PL 41, PWKE 42, KEYCON 32 (KLOW 0x80, KEN 0x40, KWM 0x20,
// KSCAN 0x10). Model 3 never wakes.
INSTANTIATE_TEST_SUITE_P(
    WakeUpModels1to3, WakeUpTest,
    testing::Values(
        WakeCase{"RK7030", "KWM 0, KLOW 1", {{32, 0x80}, {42, 0x04}, {16, 0xFB}}, true},
        WakeCase{
            "RK7030", "KWM 0, KLOW 0, pull level high", {{42, 0x04}, {16, 0xFB}, {41, 0x04}}, true},
        WakeCase{
            "RK7030", "KWM 0, KLOW 0, pull level low", {{42, 0x04}, {16, 0xFB}, {41, 0xFB}}, false},
        WakeCase{"RK7030", "KWM 1, KLOW 1", {{32, 0xA0}, {42, 0x04}, {16, 0xFB}}, true},
        WakeCase{
            "RK7030", "KWM 1, KLOW 0, KSCAN and KEN", {{32, 0x70}, {42, 0x04}, {16, 0xFB}}, true},
        WakeCase{"RK7030",
                 "KWM 1, KLOW 0, no KSCAN, pull level ignored",
                 {{32, 0x60}, {42, 0x04}, {16, 0xFB}, {41, 0xFF}},
                 false},
        WakeCase{"RK7030", "KWM 1, KLOW 0, no KEN", {{32, 0x30}, {42, 0x04}, {16, 0xFB}}, false},
        WakeCase{"RK7030", "every gate open, no line enabled", {{32, 0xF0}, {41, 0xFF}}, false},
        WakeCase{
            "RK7021", "KWM 1, KSCAN and KEN, line 7", {{32, 0x70}, {42, 0x80}, {16, 0x7F}}, true},
        WakeCase{"RK7021", "KWM 0, KLOW 0, pull level low", {{42, 0x80}, {16, 0x7F}}, false},
        WakeCase{"RK7030P",
                 "every gate open and every line low",
                 {{32, 0xF0}, {42, 0xFF}, {41, 0xFF}},
                 false}));

// Model 4: P0 16, PWKE 42, KLOW 32 bit 6, register 41 (KEN 0x01, KWM 0x02, second wake mode
// 0x04, line 7 may wake 0x08).
INSTANTIATE_TEST_SUITE_P(
    WakeUpModel4, WakeUpTest,
    testing::Values(
        WakeCase{"RK7050", "first wake mode, KLOW", {{32, 0x40}, {42, 0x01}, {16, 0xFE}}, true},
        WakeCase{
            "RK7050", "first wake mode, KEN alone", {{41, 0x01}, {42, 0x01}, {16, 0xFE}}, false},
        WakeCase{"RK7050", "KWM, KEN", {{41, 0x03}, {42, 0x01}, {16, 0xFE}}, true},
        WakeCase{
            "RK7050", "second wake mode, KEN, line 3", {{41, 0x05}, {42, 0x08}, {16, 0xF7}}, true},
        WakeCase{
            "RK7050", "KWM, neither KLOW nor KEN", {{41, 0x02}, {42, 0x01}, {16, 0xFE}}, false},
        WakeCase{"RK7050",
                 "lines 4 to 6 never wake",
                 {{32, 0x40}, {41, 0x0B}, {42, 0x70}, {16, 0x8F}},
                 false},
        WakeCase{"RK7050",
                 "line 7 with its enable while the key lines fail",
                 {{41, 0x09}, {42, 0x81}, {16, 0x7E}},
                 true},
        WakeCase{"RK7050",
                 "line 7 without its enable",
                 {{32, 0x40}, {41, 0x03}, {42, 0x80}, {16, 0x7F}},
                 false}));

TEST(WakeUpStateTest, HaltEndsInTheStateTheClockSelectNames) {
    auto cpu = MakeChipWith({"RK7030", "KLOW 1", {{32, 0x80}, {42, 0x01}, {16, 0xFE}}, true});
    // Bit 0 is forced to 1 after MakeChipWith cleared SYSCON, which makes the halt end in the
    // main-clock state instead of the sub clock the parameterized test sees.
    cpu->sfr.ForceRegBit(cpu->Map().syscon, 0, 1);
    cpu->SetRunState(RunState::Halt);

    // The service is expected to report 2 for this waking halt.
    EXPECT_EQ(cpu->ServicePeripherals(), 2);
    EXPECT_EQ(cpu->GetRunState(), RunState::MainClock);
}

TEST(WakeUpStateTest, Family1WakesOnAnyEnabledLineLow) {
    auto cpu = test::MakeChip("RK7030", kFamily1);
    cpu->sfr.regs[45] = 0x10; // PWKE
    cpu->sfr.regs[25] = 0xFF; // P0
    EXPECT_FALSE(cpu->CheckWakeUp());
    cpu->sfr.regs[25] = 0xEF;
    EXPECT_TRUE(cpu->CheckWakeUp());
}

} // namespace
} // namespace tq580
