// The engine object: construction, configuration, initialisation and image loading.

#include "engine/CEmuEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace tq580 {
namespace {

std::vector<std::uint16_t> Ramp(std::size_t n) {
    std::vector<std::uint16_t> words(n);
    std::iota(words.begin(), words.end(), std::uint16_t{1});
    return words;
}

std::unique_ptr<CEmuEngine> FrontPanelEngine() {
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(CEmuEngine::kFrontPanelModel, CEmuEngine::kFrontPanelBanks,
                            CEmuEngine::kFrontPanelLcdBanks, CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    return engine;
}

TEST(Engine, ConstructionLeavesAnUnconfiguredStoppedEngine) {
    auto engine = std::make_unique<CEmuEngine>();
    EXPECT_EQ(engine->IsInitialized(), 0);
    EXPECT_EQ(engine->IsRunning(), 0);
    EXPECT_EQ(engine->FamilyCode(), 3);
    EXPECT_EQ(engine->SelectedModel(), "");
    EXPECT_EQ(engine->RequestedBanks(), 15);
    EXPECT_EQ(engine->LcdColumns(), 0);
    EXPECT_EQ(engine->LcdMemoryType(), 0);
    // The construction-time set-up selects no model.
    EXPECT_EQ(engine->Cpu().Model().index, kNoModel);
    EXPECT_FALSE(engine->Cpu().HasCommonRam());
}

TEST(Engine, ConfigurationTakesEffectAtInit) {
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine("RK7030", 16, 1, 60);
    EXPECT_EQ(engine->Cpu().Model().index, kNoModel);
    EXPECT_EQ(engine->InitEngine(0), 1);
    EXPECT_EQ(engine->IsInitialized(), 1);
    EXPECT_EQ(engine->ImageWords(), 0x20000);
    EXPECT_EQ(engine->Cpu().Model().index, 2);
    EXPECT_EQ(engine->Cpu().sfrCount, 55);
    EXPECT_EQ(engine->Cpu().commonRamSize, 73);
    EXPECT_EQ(engine->Cpu().bankCount, 16);
    EXPECT_EQ(engine->Cpu().lcdBankCount, 1);
    EXPECT_EQ(engine->LcdColumns(), 60);
}

// Words 12 to 19 of a family-3 image are configuration words that the chip reads at reset:
// loading clears the ones that exist, in the caller's buffer too.
TEST(Engine, LoadImageClearsConfigurationWordsThatExist) {
    for (std::size_t n : {0u, 1u, 12u, 13u, 16u, 19u, 20u, 21u, 64u}) {
        SCOPED_TRACE(n);
        auto engine = FrontPanelEngine();
        std::vector<std::uint16_t> image = Ramp(n);
        EXPECT_EQ(engine->LoadImage(image), 1);
        EXPECT_EQ(engine->ImageWords(), static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint16_t expected =
                (i >= 12 && i < 20) ? 0 : static_cast<std::uint16_t>(i + 1);
            EXPECT_EQ(image[i], expected);
            EXPECT_EQ(engine->Cpu().ReadProgramWord(static_cast<std::uint32_t>(i)), expected);
        }
        EXPECT_EQ(engine->Cpu().progMem[n], 0); // nothing beyond the image
    }
}

TEST(Engine, ImageLargerThanProgramMemoryLoadsItsFirstTwoMegawords) {
    auto engine = FrontPanelEngine();
    std::vector<std::uint16_t> image(kProgramWords + 7, 0x5A5A);
    engine->LoadImage(image);
    EXPECT_EQ(engine->ImageWords(), static_cast<int>(kProgramWords + 7));
    EXPECT_EQ(engine->Cpu().progMem[kProgramWords - 1], 0x5A5A);
    EXPECT_EQ(engine->Cpu().progMem[12], 0);
}

TEST(Engine, InitAfterLoadClearsProgramMemory) {
    auto engine = FrontPanelEngine();
    std::vector<std::uint16_t> image = Ramp(4);
    engine->LoadImage(image);
    EXPECT_EQ(engine->Cpu().ReadProgramWord(3), 4);
    engine->InitEngine(0);
    EXPECT_EQ(engine->Cpu().ReadProgramWord(3), 0);
}

// The second family's image is taken as padded with zeros to twice its word count, and the
// last four words of that buffer are cleared; its own words 12 to 19 are kept.
TEST(Engine, SecondFamilyLoadsTheDoubledBuffer) {
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine("RK7030", 16, 1, 60);
    engine->SetFamilyCode(kFamily1);
    engine->InitEngine(0);
    std::vector<std::uint16_t> image = Ramp(24);
    engine->LoadImage(image);
    EXPECT_EQ(engine->ImageWords(), 24);
    EXPECT_EQ(image[12], 13); // untouched
    const CCpu& cpu = engine->Cpu();
    for (std::uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(cpu.progMem[i], i + 1);
    }
    for (std::uint32_t i = 24; i < 50; ++i) {
        EXPECT_EQ(cpu.progMem[i], 0);
    }

    // An image of two words: the doubled buffer is four words, all of them cleared.
    std::vector<std::uint16_t> tiny = {0x1111, 0x2222};
    engine->InitEngine(0);
    engine->LoadImage(tiny);
    EXPECT_EQ(cpu.progMem[0], 0);
    EXPECT_EQ(cpu.progMem[1], 0);
}

TEST(Engine, InitClearsTheProgramBreakpointTable) {
    auto engine = FrontPanelEngine();
    // No operation of the engine sets program breakpoints; the table is only ever cleared.
    EXPECT_EQ(engine->RomBreakpoints().Entry(0), (CRomBPM::Fields{0, 0, 0}));
    EXPECT_EQ(engine->RomBreakpoints().Entry(CRomBPM::kEntries - 1), (CRomBPM::Fields{0, 0, 0}));
}

} // namespace
} // namespace tq580
