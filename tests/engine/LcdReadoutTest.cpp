// The display readout and the display controller's blanking per model.

#include "engine/CEmuEngine.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace tq580 {
namespace {

using Buffer = std::array<std::uint32_t, CEmuEngine::kLcdBufferWords>;

std::unique_ptr<CEmuEngine> EngineWithPattern(const char* model) {
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(model, 16, 1, 60);
    engine->InitEngine(0);
    for (unsigned a = 0; a < CLCDRam::kAddresses; ++a) {
        engine->Cpu().lcd.WriteCell(0, a, static_cast<int>(a + 1));
        engine->Cpu().lcd.WriteCell(1, a, 0xFF);
        engine->Cpu().lcd.WriteCell(3, a, 0xFF);
    }
    return engine;
}

Buffer Read(const CEmuEngine& engine, int bank = 0) {
    Buffer buffer{};
    engine.ReadLcd(bank, buffer);
    return buffer;
}

// Words below `blankUpTo` must be 0; the rest of the bank's 136 words hold the RAM pattern.
void ExpectBlankedUpTo(const Buffer& buffer, std::size_t blankUpTo) {
    for (std::size_t i = 0; i < CLCDRam::kAddresses; ++i) {
        EXPECT_EQ(buffer[i], i < blankUpTo ? 0u : i + 1) << "word " << i;
    }
    for (std::size_t i = CLCDRam::kAddresses; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0u);
    }
}

TEST(LcdReadout, Rk7030ShowsTheBankOnlyWithBothDisplayBits) {
    auto engine = EngineWithPattern("RK7030");
    engine->Cpu().sfr.WriteReg(50, 0x21);
    ExpectBlankedUpTo(Read(*engine), 0);
    for (int lcdcon : {0x20, 0x01, 0x00}) {
        engine->Cpu().sfr.WriteReg(50, lcdcon);
        ExpectBlankedUpTo(Read(*engine), 124); // 60 columns and the second block 64 further
    }
}

// With the display off each model blanks its columns, and the models whose segment rows above
// the eighth sit 64 words further blank that second block too.
TEST(LcdReadout, DisplayOffBlanksEachModelsBlocks) {
    const struct {
        const char* model;
        std::size_t blankUpTo;
    } cases[] = {{"RK7030", 124}, {"RK7050", 124}, {"RK7021", 60}, {"RK7022", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ExpectBlankedUpTo(Read(*EngineWithPattern(c.model)), c.blankUpTo);
    }
}

TEST(LcdReadout, Rk7021BlanksOnlyItsColumns) {
    auto engine = EngineWithPattern("RK7021");
    ExpectBlankedUpTo(Read(*engine), 60);
}

TEST(LcdReadout, UnknownModelIsAlwaysBlank) {
    auto engine = EngineWithPattern("RK7099");
    ExpectBlankedUpTo(Read(*engine), 60);
}

TEST(LcdReadout, BankOutsideTheMemoryLeavesTheBufferAsItWas) {
    auto engine = EngineWithPattern("RK7030");
    engine->Cpu().sfr.WriteReg(50, 0x21);
    Buffer buffer;
    buffer.fill(0xABCD);
    engine->ReadLcd(8, buffer);
    for (std::uint32_t w : buffer) {
        EXPECT_EQ(w, 0xABCDu);
    }
}

class Rk7040Readout : public ::testing::Test {
protected:
    void SetUp() override {
        engine = EngineWithPattern("RK7040");
        cpu().sfr.WriteReg(46, 0x21); // LCDCON: display on
        cpu().sfr.WriteReg(48, 0);    // KEYCON
    }
    CCpu& cpu() { return engine->Cpu(); }
    std::unique_ptr<CEmuEngine> engine;
};

TEST_F(Rk7040Readout, ShowsTheBankWhenOn) {
    ExpectBlankedUpTo(Read(*engine), 0);
}

TEST_F(Rk7040Readout, BlanksWhenOffScanningOrStopped) {
    struct Case {
        int lcdcon, keycon;
        RunState runState;
        int syscon;
    };
    constexpr RunState kRunning = RunState::MainClock;
    for (const Case c :
         {Case{0x01, 0, kRunning, 0}, Case{0x61, 0, kRunning, 0}, Case{0x20, 0, kRunning, 0},
          Case{0x21, 0x20, kRunning, 0}, Case{0x21, 0, RunState::Stop, 0}}) {
        cpu().sfr.WriteReg(46, c.lcdcon);
        cpu().sfr.regs[48] = c.keycon;
        cpu().SetRunState(c.runState);
        cpu().sfr.regs[32] = c.syscon;
        ExpectBlankedUpTo(Read(*engine), 60);
    }
    // Scanning with KLOW, and halted rather than stopped, stay visible.
    cpu().sfr.WriteReg(46, 0x21);
    cpu().SetRunState(RunState::MainClock);
    cpu().sfr.regs[32] = 0;
    cpu().sfr.regs[48] = 0x60;
    ExpectBlankedUpTo(Read(*engine), 0);
    cpu().sfr.regs[48] = 0;
    cpu().SetRunState(RunState::Stop);
    cpu().sfr.regs[32] = 0x02;
    ExpectBlankedUpTo(Read(*engine), 0);
}

TEST_F(Rk7040Readout, PartialDisplayKeepsTheEndColumns) {
    cpu().sfr.regs[47] = 0x40; // only the first column
    Buffer b = Read(*engine);
    EXPECT_EQ(b[0], 1u);
    EXPECT_EQ(b[1], 0u);
    EXPECT_EQ(b[59], 0u);
    EXPECT_EQ(b[60], 61u);
    cpu().sfr.regs[47] = 0x80; // only the last column
    b = Read(*engine);
    EXPECT_EQ(b[0], 0u);
    EXPECT_EQ(b[59], 60u);
    cpu().sfr.regs[47] = 0xC0; // first and last
    b = Read(*engine);
    EXPECT_EQ(b[0], 1u);
    EXPECT_EQ(b[30], 0u);
    EXPECT_EQ(b[59], 60u);
}

TEST_F(Rk7040Readout, SegmentMasksPerBank) {
    cpu().sfr.regs[47] = 0x21; // bank 0: &0xFE, then &0x01 → 0
    EXPECT_EQ(Read(*engine, 0)[2], 0u);
    cpu().sfr.regs[47] = 0x01; // bank 0: &0x01
    EXPECT_EQ(Read(*engine, 0)[2], 1u);
    cpu().sfr.regs[47] = 0x10; // bank 3: &0x7F
    EXPECT_EQ(Read(*engine, 3)[0], 0x7Fu);
    cpu().sfr.regs[47] = 0x08; // bank 3: &0x80
    EXPECT_EQ(Read(*engine, 3)[0], 0x80u);
    cpu().sfr.regs[47] = 0x02; // bank 1 blank
    EXPECT_EQ(Read(*engine, 1)[0], 0u);
    EXPECT_EQ(Read(*engine, 1)[60], 0xFFu);
}

} // namespace
} // namespace tq580
