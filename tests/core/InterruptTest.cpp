// The family-3 interrupt logic as the executor sees it: the sample before each fetch, the
// per-model gates of the port lines, several entries in one step, the timers' requests, and
// the conditions that suppress sampling.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

constexpr std::uint16_t kNop = 0x0000;
constexpr std::uint16_t kReti = 0x2BFF;
constexpr std::uint16_t Rep(unsigned f) {
    return static_cast<std::uint16_t>(0x2700 | f);
}

// Where the interrupted program runs. Program memory is all NOPs after model selection, so
// an entry that fetches from vector v leaves the program counter at v + 1.
constexpr std::uint32_t kStart = 0x40;

std::unique_ptr<CCpu> MakeArmedChip(const char* name, int line3Option = 0, int line7Option = 0) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, kFamily3, name, 0, line3Option, line7Option);
    cpu->haltPause = nullptr;
    cpu->SetPC(kStart);
    cpu->sfr.SetGIE(1);
    return cpu;
}

void SetBit(CCpu& cpu, RegBit b, int value) {
    cpu.sfr.ForceRegBit(b.reg, b.bit, value);
}

// Lines in `mask` ask for the interrupt: PIE bit set, P0 line pulled low.
void AskLines(CCpu& cpu, unsigned mask) {
    cpu.sfr.regs[cpu.Map().pie] = static_cast<int>(mask);
    cpu.sfr.regs[cpu.Map().ports[0].data] = static_cast<int>(~mask & 0xFF);
}

int Pif(const CCpu& cpu) {
    return cpu.sfr.RawReg(cpu.Map().pif);
}
int Tif(const CCpu& cpu) {
    return cpu.sfr.RawReg(cpu.Map().tif);
}

// The return addresses on the stack, top first; empties the stack down to `depth` entries.
std::vector<std::uint32_t> PopEntries(CCpu& cpu, int depth) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < depth; ++i) {
        out.push_back(cpu.Pop());
    }
    return out;
}

TEST(InterruptTest, PortEntryPushesPcSetsPifClearsGieAndFetchesFromVector) {
    auto cpu = MakeArmedChip("RK7030");
    SetBit(*cpu, cpu->Map().klow, 1);
    AskLines(*cpu, 0x01);
    const int sp = cpu->sfr.GetSP();

    ASSERT_EQ(cpu->ExecuteFamily3(), 0);

    EXPECT_EQ(cpu->GetPC(), 3u); // the NOP at vector 2 ran
    EXPECT_EQ(Pif(*cpu), 0x01);
    EXPECT_EQ(cpu->sfr.GetGIE(), 0);
    EXPECT_EQ(cpu->sfr.GetSP(), (sp - 2) & 0xFF);
    EXPECT_EQ(cpu->Pop(), kStart);
}

TEST(InterruptTest, EveryQualifyingLineEntersInTheSameStep) {
    auto cpu = MakeArmedChip("RK7030");
    SetBit(*cpu, cpu->Map().klow, 1);
    AskLines(*cpu, 0x21); // lines 0 and 5

    cpu->ExecuteFamily3();

    EXPECT_EQ(Pif(*cpu), 0x21);
    EXPECT_EQ(cpu->GetPC(), 3u);
    // The second entry pushed the vector the first one had jumped to.
    EXPECT_EQ(PopEntries(*cpu, 2), (std::vector<std::uint32_t>{2, kStart}));
}

TEST(InterruptTest, PortLinesEnterBeforeTimers) {
    auto cpu = MakeArmedChip("RK7030");
    SetBit(*cpu, cpu->Map().klow, 1);
    SetBit(*cpu, cpu->Map().timers[1].enable, 1);
    AskLines(*cpu, 0x01);
    cpu->timers[1].overflow = 1;

    cpu->ExecuteFamily3();

    EXPECT_EQ(cpu->GetPC(), 9u); // the timer vector was entered last
    EXPECT_EQ(PopEntries(*cpu, 2), (std::vector<std::uint32_t>{2, kStart}));
    EXPECT_EQ(Pif(*cpu), 0x01);
    EXPECT_EQ(Tif(*cpu) & 0x02, 0x02);
}

TEST(InterruptTest, NothingIsSampledWhileGieIsClear) {
    auto cpu = MakeArmedChip("RK7030");
    cpu->sfr.SetGIE(0);
    SetBit(*cpu, cpu->Map().klow, 1);
    SetBit(*cpu, cpu->Map().timers[0].enable, 1);
    AskLines(*cpu, 0xFF);
    cpu->timers[0].overflow = 1;
    const int sp = cpu->sfr.GetSP();

    cpu->ExecuteFamily3();

    EXPECT_EQ(cpu->GetPC(), kStart + 1);
    EXPECT_EQ(cpu->sfr.GetSP(), sp);
    EXPECT_EQ(Pif(*cpu), 0);
    EXPECT_EQ(cpu->timers[0].overflow, 1); // still there for when GIE is set
}

TEST(InterruptTest, TimerWithEnableClearKeepsItsOverflowUntilEnabled) {
    auto cpu = MakeArmedChip("RK7030");
    cpu->timers[0].overflow = 1;

    cpu->ExecuteFamily3();
    EXPECT_EQ(cpu->GetPC(), kStart + 1);
    EXPECT_EQ(cpu->timers[0].overflow, 1);
    EXPECT_EQ(Tif(*cpu) & 0x01, 0);

    SetBit(*cpu, cpu->Map().timers[0].enable, 1);
    cpu->ExecuteFamily3();
    EXPECT_EQ(cpu->GetPC(), 9u);
    EXPECT_EQ(cpu->timers[0].overflow, 0);
    EXPECT_EQ(Tif(*cpu) & 0x01, 0x01);
    EXPECT_EQ(cpu->Pop(), kStart + 1);
}

TEST(InterruptTest, TwoTimersMakeTwoEntriesToTheTimerVector) {
    auto cpu = MakeArmedChip("RK7040");
    for (int n : {0, 2}) {
        SetBit(*cpu, cpu->Map().timers[n].enable, 1);
    }
    cpu->timers[0].overflow = 1;
    cpu->timers[2].overflow = 1;

    cpu->ExecuteFamily3();

    EXPECT_EQ(cpu->GetPC(), 9u);
    EXPECT_EQ(Tif(*cpu) & 0x07, 0x05);
    EXPECT_EQ(cpu->timers[0].overflow, 0);
    EXPECT_EQ(cpu->timers[2].overflow, 0);
    EXPECT_EQ(PopEntries(*cpu, 2), (std::vector<std::uint32_t>{8, kStart}));
}

// A line's request is a level: the handler's RETI does not end it, only the firmware's clearing
// of the PIE bit (or the line going high) does.
TEST(InterruptTest, PortLinesAreLevelSensitive) {
    auto cpu = MakeArmedChip("RK7030");
    cpu->WriteProgram(std::vector<std::uint16_t>{kReti}, 2);
    SetBit(*cpu, cpu->Map().klow, 1);
    AskLines(*cpu, 0x04);
    const int sp = cpu->sfr.GetSP();

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        cpu->sfr.regs[cpu->Map().pif] = 0;
        cpu->ExecuteFamily3(); // entry, then the handler's RETI
        EXPECT_EQ(Pif(*cpu), 0x04);
        EXPECT_EQ(cpu->GetPC(), kStart);
        EXPECT_EQ(cpu->sfr.GetGIE(), 1);
        EXPECT_EQ(cpu->sfr.GetSP(), sp);
    }

    cpu->sfr.regs[cpu->Map().pif] = 0;
    cpu->sfr.regs[cpu->Map().pie] = 0;
    cpu->ExecuteFamily3();
    EXPECT_EQ(Pif(*cpu), 0);
    EXPECT_EQ(cpu->GetPC(), kStart + 1);
}

TEST(InterruptTest, NoSampleDuringARepetitionTheFirstAfterItTakesThem) {
    auto cpu = MakeArmedChip("RK7030");
    constexpr unsigned kCountCell = 0x60; // common RAM
    cpu->WriteData(kCountCell, 3);
    cpu->WriteProgram(std::vector<std::uint16_t>{Rep(kCountCell), kNop, kNop}, kStart);
    cpu->ExecuteFamily3(); // REP: the NOP after it runs three times
    ASSERT_NE(cpu->repeatStart, 0);

    SetBit(*cpu, cpu->Map().klow, 1);
    AskLines(*cpu, 0x01);
    for (int i = 0; i < 3; ++i) {
        cpu->ExecuteFamily3();
        EXPECT_EQ(Pif(*cpu), 0) << "repeated instruction " << i;
    }
    EXPECT_EQ(cpu->GetPC(), kStart + 2);
    EXPECT_EQ(cpu->repeatStart, 0);

    cpu->ExecuteFamily3();
    EXPECT_EQ(Pif(*cpu), 0x01);
    EXPECT_EQ(cpu->GetPC(), 3u);
    EXPECT_EQ(cpu->Pop(), kStart + 2);
}

// Model 0 keeps P0 and PIE behind its register window; the interrupt logic sees the main cells
// whichever copy the program has selected.
TEST(InterruptTest, Model0ReadsTheMainCellsWhileTheWindowIsSelected) {
    auto cpu = MakeArmedChip("RK7040");
    const RegisterMap& map = cpu->Map();
    SetBit(*cpu, map.window, 1);
    SetBit(*cpu, map.klow, 1);
    AskLines(*cpu, 0x02);
    cpu->sfr.windowRegs[map.pie - CSFRRam::kWindowBase] = 0;
    cpu->sfr.windowRegs[map.ports[0].data - CSFRRam::kWindowBase] = 0xFF;

    cpu->ExecuteFamily3();

    EXPECT_EQ(cpu->GetPC(), 3u);
    EXPECT_EQ(Pif(*cpu), 0x02);
    EXPECT_EQ(cpu->sfr.windowRegs[map.pif - CSFRRam::kWindowBase], 0);
}

// ---- Gates of the port lines per model ---------------------------------------------------

struct GateCase {
    const char* model;
    int line3Option;
    int line7Option;
    int line;
    std::vector<RegBit> set; // bits set to 1, by register number and bit
    bool enters;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.model << " options " << c.line3Option << "/" << c.line7Option << " line " << c.line
        << " with";
    for (const RegBit& b : c.set) {
        *os << " " << int{b.reg} << "." << int{b.bit};
    }
    *os << (c.enters ? " enters" : " does not enter");
}

class InterruptGateTest : public testing::TestWithParam<GateCase> {};

TEST_P(InterruptGateTest, LineEntersExactlyWhenItsGateIsOpen) {
    const GateCase& c = GetParam();
    auto cpu = MakeArmedChip(c.model, c.line3Option, c.line7Option);
    const RegisterMap& map = cpu->Map();
    for (RegBit gate : {map.klow, map.ken, map.extraLines}) {
        if (gate.Exists()) {
            SetBit(*cpu, gate, 0);
        }
    }
    for (RegBit b : c.set) {
        SetBit(*cpu, b, 1);
    }
    AskLines(*cpu, 1u << c.line);

    cpu->ExecuteFamily3();

    if (c.enters) {
        EXPECT_EQ(Pif(*cpu), 1 << c.line);
        EXPECT_EQ(cpu->GetPC(), 3u);
        EXPECT_EQ(cpu->Pop(), kStart);
    } else {
        EXPECT_EQ(Pif(*cpu), 0);
        EXPECT_EQ(cpu->GetPC(), kStart + 1);
        EXPECT_EQ(cpu->sfr.GetGIE(), 1);
    }
}

// Gate bits by register number: model 0 KLOW 48.6, KEN 48.7; models 1 and 2 KLOW 32.7,
// KEN 32.6, RK7021/RK7022 extra lines 50.7; model 4 KLOW 32.6, KEN 41.0.
INSTANTIATE_TEST_SUITE_P(
    InterruptPerModel, InterruptGateTest,
    testing::Values(
        GateCase{"RK7040", 0, 0, 0, {{48, 6}}, true}, GateCase{"RK7040", 0, 0, 7, {{48, 7}}, true},
        GateCase{"RK7040", 0, 0, 4, {}, false}, GateCase{"RK7021", 0, 0, 1, {{32, 7}}, true},
        GateCase{"RK7021", 0, 0, 2, {{32, 6}}, true}, GateCase{"RK7021", 0, 0, 3, {}, false},
        GateCase{"RK7021", 0, 0, 5, {{32, 7}, {32, 6}}, false},
        GateCase{"RK7021", 0, 0, 6, {{50, 7}}, true}, GateCase{"RK7021", 0, 0, 7, {}, false},
        GateCase{"RK7021", 0, 0, 1, {{50, 7}}, false}, GateCase{"RK7022", 0, 0, 3, {}, true},
        GateCase{"RK7022", 0, 0, 7, {}, true}, GateCase{"RK7022", 0, 0, 2, {}, false},
        GateCase{"RK7022", 0, 0, 5, {}, false}, GateCase{"RK7022", 1, 1, 3, {}, false},
        GateCase{"RK7022", 1, 1, 7, {}, false}, GateCase{"RK7022", 1, 1, 3, {{32, 6}}, true},
        GateCase{"RK7022", 1, 1, 7, {{50, 7}}, true}, GateCase{"RK7030", 0, 0, 5, {{32, 7}}, true},
        GateCase{"RK7030", 0, 0, 6, {{32, 6}}, true}, GateCase{"RK7030", 0, 0, 0, {}, false},
        GateCase{"RK7030", 0, 0, 5, {{50, 7}}, false}, GateCase{"RK7050", 0, 0, 0, {{32, 6}}, true},
        GateCase{"RK7050", 0, 0, 3, {{41, 0}}, true}, GateCase{"RK7050", 0, 0, 2, {{32, 7}}, false},
        GateCase{"RK7050", 0, 0, 4, {{32, 6}, {41, 0}}, false},
        GateCase{"RK7050", 0, 0, 5, {{32, 6}, {41, 0}}, false},
        GateCase{"RK7050", 0, 0, 6, {{32, 6}, {41, 0}}, false},
        GateCase{"RK7050", 0, 0, 7, {}, true}));

} // namespace
} // namespace tq580
