// A second-family firmware on the engine, driven pass by pass the way the command-line runner
// drives it: it erases a flash block, programs four bytes through the data ports, polls the
// status, reads the bytes back with the address stepping by itself, reads the identifier and
// stops.

#include "asm/Assembler.h"
#include "core/Family1FlashFirmware.h"
#include "engine/CEmuEngine.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace tq580 {
namespace {

TEST(Family1FlashProgram, ProgramsAndReadsBackThroughTheDataPorts) {
    auto engine = test::Family1FlashEngine();
    ASSERT_FALSE(::testing::Test::HasFailure()) << "the firmware did not assemble";
    CCpu& cpu = engine->Cpu();

    engine->BeginManualRun();
    int passes = 0;
    while (engine->GetRunState() != RunState::Stop && passes < 100000) {
        ASSERT_EQ(engine->RunPass(), 1) << "at PC 0x" << std::hex << cpu.GetPC();
        ++passes;
    }
    ASSERT_EQ(engine->GetRunState(), RunState::Stop) << "the firmware did not reach its HALT";
    engine->StopEngine();

    constexpr std::uint8_t kBytes[] = {0x5A, 0x6B, 0x7C, 0x8D};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cpu.flash.ByteAt(0x010000 + i), kBytes[i]) << i;
        EXPECT_EQ(cpu.PeekData(0x60 + i), kBytes[i]) << i;
    }
    EXPECT_EQ(cpu.flash.ByteAt(0x010004), 0xFF); // erased
    EXPECT_EQ(cpu.flash.ByteAt(0x01FFFF), 0xFF);
    EXPECT_EQ(cpu.flash.ByteAt(0x00FFFF), 0x00); // outside the block
    EXPECT_EQ(cpu.flash.ByteAt(0x020000), 0x00);
    EXPECT_EQ(cpu.PeekData(0x64), 0x89);
    EXPECT_EQ(cpu.PeekData(0x65), 0xD3);
    EXPECT_EQ(cpu.PeekData(0x52), 0x80);
}

} // namespace
} // namespace tq580
