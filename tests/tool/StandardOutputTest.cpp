// Standard output that does not take the text: every command that prints fails with one line
// naming the cause, whether the failure shows at a write, at the final flush or at the close.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

namespace tq580 {
namespace {

class ToolStandardOutput : public test::ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        if (!std::filesystem::exists("/dev/full")) {
            GTEST_SKIP() << "no /dev/full";
        }
        WriteFirmware("sum.sim", test::kSumAndStop);
        WriteFirmware("loop.sim", test::kEndlessLoop);
        ToolOk("config make --user u --password p -o config.cfg");
        WriteBytes("long.bin", std::string(64 * 1024, '\0'));
    }
};

TEST_F(ToolStandardOutput, AFullDeviceFailsEveryCommandThatPrints) {
    const struct {
        const char* arguments;
        const char* command;
    } cases[] = {
        {"help", "help"},
        {"--help", "help"},
        {"--version", "version"},
        {"info", "info"},
        {"info sum.sim", "info"},
        {"disasm sum.sim", "disasm"},
        // Far more than a stdio buffer: the failure shows in a write, not at the final flush.
        {"disasm long.bin --raw", "disasm"},
        {"run loop.sim --max-passes 20000 --trace - --dump-json -", "run"},
        {"config check config.cfg", "config"},
        {"run --help", "run"},
        {"run sum.sim", "run"},
        {"run sum.sim --lcd-text", "run"},
        {"run sum.sim --trace -", "run"},
        {"run sum.sim --dump-json -", "run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ToolResult run = ToolIn("", c.arguments, "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string("tq580 ") + c.command +
                               ": cannot write standard output: no space left on device\n");
    }
}

TEST_F(ToolStandardOutput, AClosedStandardOutputIsAFailureToo) {
    const test::ToolResult run = ToolIn("", "info", "&-");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tq580 info: cannot write standard output: bad file descriptor\n");
}

// A run whose standard output failed puts none of its output files in place.
TEST_F(ToolStandardOutput, FailedRunWritesNoFile) {
    const test::ToolResult run =
        ToolIn("", "run sum.sim --dump-json sum.json --trace sum.trace --lcd-text", "/dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("sum.json")));
    EXPECT_FALSE(std::filesystem::exists(Path("sum.trace")));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

} // namespace
} // namespace tq580
