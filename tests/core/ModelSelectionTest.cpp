// Model table look-up and model selection: sizes, limits, common RAM keep rules, program
// memory clearing and the program-memory copy.

#include "core/CCpu.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

// One row of what a model selection must produce: the family and name passed in, then the model
// index, SFR count, common RAM size, program word mask, register-map size and SYSCON register
// number read back afterwards.
struct ModelCase {
    const char* name;
    int family;
    std::uint8_t index;
    std::uint8_t sfrCount;
    int commonRam;
    std::uint32_t mask;
    int regCount;
    std::uint8_t syscon;
};

class ModelTableTest : public ::testing::TestWithParam<ModelCase> {};

// Every row is selected with 16 banks and zero for the remaining arguments, so the bank count and
// the run state are the same checks on each row.
TEST_P(ModelTableTest, SelectionAppliesTheModelRow) {
    const ModelCase& c = GetParam();
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, c.family, c.name, 0, 0, 0);
    EXPECT_EQ(cpu->Model().index, c.index);
    EXPECT_EQ(cpu->sfrCount, c.sfrCount);
    EXPECT_EQ(cpu->commonRamSize, c.commonRam);
    EXPECT_EQ(cpu->HasCommonRam(), c.commonRam > 0);
    EXPECT_EQ(cpu->Map().regCount, c.regCount);
    EXPECT_EQ(cpu->Map().syscon, c.syscon);
    EXPECT_EQ(cpu->bankCount, 16);
    EXPECT_EQ(cpu->runState, RunState::MainClock);
    // The program mask shows in the mirror of the word just above it.
    cpu->progMem[0] = 0xBEEF;
    // Word mask + 1 wraps to word 0: for RK7021, 0x1FFF + 1 = 0x2000, and 0x2000 & 0x1FFF = 0.
    EXPECT_EQ(cpu->ReadProgramWord(c.mask + 1), 0xBEEF);
    cpu->progMem[c.mask] = 0x1234;
    // Every mask bit is set in 0xFFFFFFFF, so the read lands on the last word of the mirror,
    // progMem[mask].
    EXPECT_EQ(cpu->ReadProgramWord(0xFFFFFFFF), 0x1234);
}

// Names are matched exactly: lowercase, a trailing space or the empty name find no model, and then
// no registers or common RAM exist and the mask is 0x1FFFFF. In family 1 the row still gives the
// index and mask, but RAM, register count and SYSCON come from the family, so the unknown "other"
// gets the same 64/64/14. Family 254 finds the row but has no common RAM or register map.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelTableTest,
    ::testing::Values(ModelCase{"RK7040", 3, 0, 64, 64, 0x1FFFFF, 68, 32},
                      ModelCase{"RK7021", 3, 1, 55, 73, 0x1FFF, 59, 52},
                      ModelCase{"RK7022", 3, 1, 55, 73, 0x1FFF, 59, 52},
                      ModelCase{"RK7030", 3, 2, 55, 73, 0x3FFF, 59, 52},
                      ModelCase{"RK7030P", 3, 3, 58, 70, 0x1FFFFF, 68, 52},
                      ModelCase{"RK7050", 3, 4, 50, 78, 0x7FFF, 52, 49},
                      ModelCase{"rk7030", 3, kNoModel, 0, 0, 0x1FFFFF, 0, kNoReg},
                      ModelCase{"RK7030 ", 3, kNoModel, 0, 0, 0x1FFFFF, 0, kNoReg},
                      ModelCase{"", 3, kNoModel, 0, 0, 0x1FFFFF, 0, kNoReg},
                      ModelCase{"RK7030", 1, 2, 55, 64, 0x3FFF, 64, 14},
                      ModelCase{"other", 1, kNoModel, 0, 64, 0x1FFFFF, 64, 14},
                      ModelCase{"RK7030", 254, 2, 55, 0, 0x3FFF, 0, kNoReg}));

TEST(ModelSelection, ReadsTheMaskedProgramWord) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, 3, "RK7021", 0, 0, 0);
    cpu->progMem[0] = 0x1111;
    cpu->progMem[0x2000] = 0x2222;
    EXPECT_EQ(cpu->ReadProgramWord(0x2000), 0x1111); // model 1 mirrors every 8 K words
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    cpu->progMem[0] = 0x3333;
    cpu->progMem[0x4000] = 0x4444;
    EXPECT_EQ(cpu->ReadProgramWord(0x4000), 0x3333);
    // Selecting RK7030 cleared the 0x2222 written earlier, and with mask 0x3FFF address 0x2000 is
    // no longer a mirror of word 0, so it reads the cleared word.
    EXPECT_EQ(cpu->ReadProgramWord(0x2000), 0);
}

TEST(ModelSelection, FamilySkipChangesNothing) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    cpu->progMem[5] = 0x5555;
    cpu->runState = RunState::Halt;
    // Family 255 makes SelectModel return before touching anything, so the bank count 8 and the
    // name passed here are both ignored.
    cpu->SelectModel(8, 2, 255, "RK7040", 0, 0, 0);
    EXPECT_EQ(cpu->modelName, "RK7030");
    EXPECT_EQ(cpu->bankCount, 16);
    EXPECT_EQ(cpu->progMem[5], 0x5555);
    EXPECT_EQ(cpu->runState, RunState::Halt);
}

// Selecting the same model again is not a no-op: program memory, run state and the counters of the
// current instruction go back to their start values, and the last two arguments become the line
// options.
TEST(ModelSelection, ResetsExecutionStateAndClearsProgramMemory) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    cpu->progMem[0] = 1;
    cpu->progMem[kProgramWords - 1] = 2;
    cpu->runState = RunState::Stop;
    cpu->repeatCount = 7;
    cpu->instrCycles = 2;
    cpu->cyclePhase = 2;
    cpu->dataBreakHit = 1;
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 1, 1);
    EXPECT_EQ(cpu->progMem[0], 0);
    EXPECT_EQ(cpu->progMem[kProgramWords - 1], 0);
    EXPECT_EQ(cpu->runState, RunState::MainClock);
    EXPECT_EQ(cpu->repeatCount, 0);
    EXPECT_EQ(cpu->instrCycles, 1);
    EXPECT_EQ(cpu->cyclePhase, 1);
    EXPECT_EQ(cpu->dataBreakHit, 0);
    EXPECT_EQ(cpu->line3Option, 1);
    EXPECT_EQ(cpu->line7Option, 1);
}

// RK7021 and RK7022 share model index 1 in the table, so the second re-selection shows the keep
// rule compares the name, not the index; cell 72 is the last of the 73 common cells.
TEST(ModelSelection, CommonRamSurvivesOnlyTheSameFamilyAndName) {
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, 3, "RK7022", 0, 0, 0);
    cpu->commonRam[0] = 0x42;
    cpu->commonRam[72] = 0x24;

    cpu->SelectModel(16, 1, 3, "RK7022", 0, 0, 0); // a restart of the same model keeps it
    EXPECT_EQ(cpu->commonRam[0], 0x42);
    EXPECT_EQ(cpu->commonRam[72], 0x24);

    cpu->SelectModel(16, 1, 3, "RK7021", 0, 0, 0); // same model index, other name: fresh RAM
    EXPECT_EQ(cpu->commonRam[0], 0);
    EXPECT_EQ(cpu->commonRam[72], 0);

    cpu->commonRam[3] = 9;
    // Family 1 gives 64 common cells whatever the name, as in the table rows above.
    cpu->SelectModel(16, 1, 1, "RK7021", 0, 0, 0); // other family: fresh RAM of 64 cells
    EXPECT_EQ(cpu->commonRam[3], 0);
    EXPECT_EQ(cpu->commonRamSize, 64);
}

TEST(ModelSelection, ConstructionSelectionThenFrontPanelModel) {
    auto cpu = std::make_unique<CCpu>();
    // Family 254 with an empty name leaves no common RAM and no SFRs; the family-3 selection after
    // it still sets up both.
    cpu->SelectModel(15, 1, 254, "", 0, 0, 0);
    EXPECT_FALSE(cpu->HasCommonRam());
    EXPECT_EQ(cpu->sfrCount, 0);
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    EXPECT_TRUE(cpu->HasCommonRam());
    EXPECT_EQ(cpu->commonRamSize, 73);
    EXPECT_EQ(cpu->sfrCount, 55);
}

TEST(ModelSelection, KeepSwitchesOnDirectPortWrites) {
    auto cpu = std::make_unique<CCpu>();
    // The fifth argument goes to sfr.internalAccess, and a later selection with 0 clears it again.
    cpu->SelectModel(16, 1, 3, "RK7030", 1, 0, 0);
    EXPECT_EQ(cpu->sfr.internalAccess, 1);
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    EXPECT_EQ(cpu->sfr.internalAccess, 0);
}

TEST(ModelSelection, LeavesTheSystemClockRunning) {
    auto cpu = std::make_unique<CCpu>();
    cpu->clock.Tick();
    EXPECT_EQ(cpu->clock.MainTick(), 0); // the very first pass has no main tick
    EXPECT_EQ(cpu->clock.SubTick(), 1);
    // Selection does not restart the system clock, so the next pass is not a first pass and yields
    // a main tick.
    cpu->SelectModel(16, 1, 3, "RK7030", 0, 0, 0);
    cpu->clock.Tick();
    EXPECT_EQ(cpu->clock.MainTick(), 1);
    EXPECT_EQ(cpu->clock.SubTick(), 1);
}

// Where WriteProgram is asked to start and how many words it gets, then where the first copied
// word is expected and how many words are expected to land.
struct ProgramCopyCase {
    std::uint32_t start;
    unsigned count;
    std::uint32_t firstWritten;
    unsigned written;
};

class WriteProgramTest : public ::testing::TestWithParam<ProgramCopyCase> {};

TEST_P(WriteProgramTest, MasksTheStartAndClampsTheEnd) {
    const ProgramCopyCase& c = GetParam();
    auto cpu = std::make_unique<CCpu>();
    cpu->SelectModel(16, 1, 3, "RK7040", 0, 0, 0);
    std::vector<std::uint16_t> words(c.count);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Setting bit 15 makes every word non-zero, so counting non-zero words over the whole
        // cleared program memory gives exactly how many were copied.
        words[i] = static_cast<std::uint16_t>(0x8000 | i);
    }
    cpu->WriteProgram(words, c.start);

    std::size_t nonZero = 0;
    for (std::uint32_t a = 0; a < kProgramWords; ++a) {
        nonZero += cpu->progMem[a] != 0 ? 1u : 0u;
    }
    EXPECT_EQ(nonZero, c.written);
    for (std::size_t i = 0; i < c.written; ++i) {
        EXPECT_EQ(cpu->progMem[c.firstWritten + i], words[i]);
    }
}

// A start of kProgramWords - 2 with 5 words copies only 2: the copy stops at the end and does not
// wrap to word 0. A start at or past the end is reduced first, so kProgramWords + 5 lands at word
// 5.
INSTANTIATE_TEST_SUITE_P(
    Copies, WriteProgramTest,
    ::testing::Values(ProgramCopyCase{0, 4u, 0, 4u},                                 // plain copy
                      ProgramCopyCase{kProgramWords - 2, 5u, kProgramWords - 2, 2u}, // clamped
                      ProgramCopyCase{kProgramWords, 3u, 0, 3u},     // start masks to 0
                      ProgramCopyCase{kProgramWords + 5, 3u, 5, 3u}, // masked start below end
                      ProgramCopyCase{0x10, 0u, 0, 0u}));            // nothing to copy

} // namespace
} // namespace tq580
