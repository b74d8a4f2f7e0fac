// The chip reset: every model's register defaults, written in order through the write path.

#include "engine/CEmuEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

// The default image is 32 zero words. Tests that look at configuration words pass their own image.
std::unique_ptr<CEmuEngine>
Engine(const char* model, int family = kFamily3,
       std::vector<std::uint16_t> image = std::vector<std::uint16_t>(32)) {
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(model, 16, 1, 60);
    engine->SetFamilyCode(family);
    engine->InitEngine(0);
    engine->LoadImage(image);
    return engine;
}

struct ResetCase {
    const char* model;
    // Each list names only the registers a case checks. It is not the whole reset table.
    std::vector<std::pair<int, int>> expected; // register, value after reset
};

class ChipResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ChipResetTest, WritesTheModelDefaults) {
    const ResetCase& c = GetParam();
    auto engine = Engine(c.model);
    CCpu& cpu = engine->Cpu();
    // ACC, PC and an LCD cell are given non-default values first, so the test can see what the
    // reset clears and what it leaves alone.
    cpu.sfr.SetAcc(0x5A);
    cpu.SetPC(0x123);
    cpu.lcd.WriteCell(0, 5, 0x7F);
    engine->ResetChip(0);
    EXPECT_EQ(cpu.GetPC(), 0u);
    EXPECT_EQ(cpu.lcd.ReadCell(0, 5), 0);
    EXPECT_EQ(cpu.sfr.GetAcc(), 0x5A); // no table names ACC
    for (const auto& [reg, value] : c.expected) {
        EXPECT_EQ(cpu.sfr.ReadReg(static_cast<unsigned>(reg)), value) << "register " << reg;
    }
}

// Each case lists a model's registers and the values they read after ResetChip(0).
INSTANTIATE_TEST_SUITE_P(
    Models, ChipResetTest,
    ::testing::Values(
        // P0, P1, P2 written 255 while they are inputs pulled to 0 read 0.
        ResetCase{
            "RK7040",
            {{15, 192}, {33, 240}, {4, 128}, {17, 128}, {49, 0}, {51, 255}, {63, 51}, {32, 16}}},
        ResetCase{"RK7021",
                  {{15, 48}, {51, 240}, {4, 128}, {16, 0}, {45, 255}, {52, 16}, {18, 0}, {49, 0}}},
        ResetCase{"RK7022", {{15, 48}, {52, 16}, {18, 0}}},
        ResetCase{"RK7030", {{52, 16}, {15, 48}, {4, 128}, {18, 0}, {49, 255}}},
        ResetCase{"RK7050", {{15, 48}, {48, 112}, {41, 14}, {46, 3}, {16, 0x8F}, {49, 0}}}));

TEST(ChipReset, PortWrittenByTheResetKeepsItsLatch) {
    auto engine = Engine("RK7030");
    engine->ResetChip(0);
    // Register 18 reads 0 (an input pulled to 0) but the latch remembers the 255 written.
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(18), 0);
    // The ports' latches are indexed apart from register numbers. Index 2 holds the value written
    // to register 18.
    EXPECT_EQ(engine->Cpu().sfr.portLatch[2], 255);
}

TEST(ChipReset, SysconComesFromTheClearedConfigurationWord) {
    std::vector<std::uint16_t> image(32, 0);
    // After LoadImage clears these bits, SYSCON keeps its table default: 16 on the RK7030 and 0 on
    // the RK7050.
    image[12] = 0x0202; // bits 9 and 1: cleared by the loader before the reset reads them
    auto engine = Engine("RK7030", kFamily3, image);
    engine->ResetChip(0);
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(52), 16);
    auto rk7050 = Engine("RK7050", kFamily3, image);
    rk7050->ResetChip(0);
    EXPECT_EQ(rk7050->Cpu().sfr.ReadReg(49), 0);

    // Written straight into program memory, the bits do reach SYSCON.
    engine->Cpu().progMem[12] = 0x0200;
    // Bit 9 of word 12 shows up as SYSCON bit 0 on the RK7030 (16 becomes 17). Bit 1 does the same
    // on the RK7050 (0 becomes 1).
    engine->ResetChip(0);
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(52), 17);
    rk7050->Cpu().progMem[12] = 0x0002;
    rk7050->ResetChip(0);
    EXPECT_EQ(rk7050->Cpu().sfr.ReadReg(49), 1);
}

TEST(ChipReset, SecondFamilyTakesSysconFromTheWordFourBelowTheImageEnd) {
    std::vector<std::uint16_t> image(40, 0);
    // 40 - 4 = 36. The loader does not clear bit 1 here, and it turns register 14 into 17.
    image[36] = 0x0002;
    auto engine = Engine("RK7030", kFamily1, image);
    engine->ResetChip(0);
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(14), 17);
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(9), 128);
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(48), 240);
    EXPECT_EQ(engine->Cpu().sfr.ReadReg(62), 51);
}

// With no reset table, the registers keep what was written to them. Even ResetChip(0) leaves the
// pressed key in place for this model.
TEST(ChipReset, ModelWithoutDefaultsOnlyClearsLcdAndPc) {
    auto engine = Engine("RK7030P");
    CCpu& cpu = engine->Cpu();
    cpu.sfr.WriteReg(15, 0x3F);
    cpu.lcd.WriteCell(0, 0, 1);
    cpu.SetPC(0x40);
    engine->PressKey(16, 0, 57, 0, 0);
    engine->ResetChip(0);
    EXPECT_EQ(cpu.GetPC(), 0u);
    EXPECT_EQ(cpu.lcd.ReadCell(0, 0), 0);
    EXPECT_EQ(cpu.sfr.ReadReg(15), 0x3F);
    EXPECT_EQ(cpu.keyStatus.Keys().size(), 1u); // the pressed keys survive
}

TEST(ChipReset, EmptiesTheKeyListUnlessAskedToKeepIt) {
    auto engine = Engine("RK7030");
    engine->PressKey(16, 0, 57, 0, 0);
    // An argument of 1 keeps the key list, and 0 empties it.
    engine->ResetChip(1);
    EXPECT_EQ(engine->Cpu().keyStatus.Keys().size(), 1u);
    engine->ResetChip(0);
    EXPECT_TRUE(engine->Cpu().keyStatus.Keys().empty());
}

TEST(ChipReset, GoesThroughTheWritePathWhereDataBreakpointsSeeIt) {
    auto engine = Engine("RK7030");
    CCpu& cpu = engine->Cpu();
    CRamBPM::Entry watch;
    watch.address = 15; // STATUS
    // 48 is the value the RK7030 table writes to STATUS, so the breakpoint fires only if the reset
    // writes through the data path.
    watch.value = 48;
    watch.matchKind = CRamBPM::kMatchAddressAndValue;
    watch.enabled = 1;
    cpu.ramBreakpoints.SetBreakpoint(0, watch);
    ASSERT_EQ(cpu.dataBreakHit, 0);
    engine->ResetChip(0);
    EXPECT_EQ(cpu.dataBreakHit, 1);
}

TEST(ChipReset, TablesEndWithSyscon) {
    for (const char* model : {"RK7040", "RK7021", "RK7022", "RK7030", "RK7050"}) {
        const auto table = ChipModelFor(kFamily3, model).resetWrites;
        ASSERT_FALSE(table.empty()) << model;
        const RegisterMap& map = ChipModelFor(kFamily3, model).Map();
        EXPECT_EQ(table.back().reg, map.syscon) << model;
    }
    const auto table = [](int family, const char* model) {
        return ChipModelFor(family, model).resetWrites;
    };
    EXPECT_TRUE(table(kFamily3, "RK7030P").empty());
    EXPECT_TRUE(table(kFamily3, "unknown").empty());
    EXPECT_TRUE(table(kFamilyNone, "RK7030").empty());
    // The RK7030 table has exactly three more writes than the RK7021's. Unknown models and
    // kFamilyNone get none.
    EXPECT_EQ(table(kFamily3, "RK7030").size(), table(kFamily3, "RK7021").size() + 3);
}

} // namespace
} // namespace tq580
