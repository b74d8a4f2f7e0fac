// --model is read the same way by every command: any letter case, and an unknown name is a
// usage error listing the known ones.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

namespace tq580 {
namespace {

class ToolModelName : public test::ToolFixture {};

TEST_F(ToolModelName, EveryCommandRefusesAnUnknownModelAlike) {
    WriteBytes("n.asm", "NOP\n");
    WriteFirmware("ok.sim", test::kInvalidAfterTwo);
    for (const std::string command :
         {"info", "asm n.asm -o n.bin", "disasm ok.sim", "run ok.sim"}) {
        SCOPED_TRACE(command);
        const test::ToolResult run = Tool(command + " --model foo");
        EXPECT_EQ(run.exitCode, 2);
        const std::string expected = "tq580 " + command.substr(0, command.find(' ')) +
                                     ": unknown model 'foo' (RK7040, RK7021, RK7022, RK7030, "
                                     "RK7030P, RK7050)";
        EXPECT_EQ(run.err.substr(0, expected.size()), expected);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(Path("n.bin")));
}

TEST_F(ToolModelName, LetterCaseIsFree) {
    WriteBytes("n.asm", "NOP\n");
    WriteBytes("code.bin", std::string("\x10\x24", 2)); // CLR 0x10: IND2 on RK7040
    EXPECT_NE(ToolOk("info --model rk7040").find("model RK7040: index 0,"), std::string::npos);
    EXPECT_EQ(ToolOk("disasm code.bin --raw --model Rk7040"), "000000  2410       CLR   IND2\n");
    ToolOk("asm n.asm -o n.bin --model rk7050");
    EXPECT_EQ(Read(Path("n.bin")).size(), 2u);
}

} // namespace
} // namespace tq580
