// The runner on a second-family image: a firmware that programs and reads back flash bytes
// through the data ports.

#include "core/Family1FlashFirmware.h"
#include "tool/ToolTestSupport.h"

#include <gtest/gtest.h>

namespace tq580 {
namespace {

using ToolFamily1 = test::ToolFixture;

TEST_F(ToolFamily1, ProgramsAndReadsBackFlashBytes) {
    WriteFirmware("flash.sim", test::kFamily1FlashFirmware);
    const std::string dump = ToolOk("run flash.sim --family 1 --dump-json -");
    EXPECT_EQ(test::DumpText(dump, "end"), "stopped");
    EXPECT_EQ(test::DumpField(dump, "family"), 1);
    // Common RAM starts at data address 64 on this family.
    const long long expected[] = {0x5A, 0x6B, 0x7C, 0x8D, 0x89, 0xD3};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(test::DumpElement(dump, "commonRam", 0x60 - 64 + i), expected[i]) << i;
    }
}

} // namespace
} // namespace tq580
