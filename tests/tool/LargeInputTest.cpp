// A huge input costs neither time nor memory: the tool runs under an address-space limit far
// below the size of a 4 GiB sparse file, which takes no disk.

#include "tool/ToolTestSupport.h"

namespace tq580 {
namespace {

// Sanitizers reserve terabytes of address space, so under them their own allocation limit
// stands in for the shell's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr char kMemoryLimit[] =
    "export ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=256:allocator_may_return_null=0\" "
    "TSAN_OPTIONS=\"$TSAN_OPTIONS:max_allocation_size_mb=256:allocator_may_return_null=0\"";
#else
constexpr char kMemoryLimit[] = "ulimit -v 262144"; // 256 MiB
#endif

class ToolLargeInput : public test::ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        WriteBytes("huge.sim", "");
        std::filesystem::resize_file(Path("huge.sim"), std::uint64_t{4} << 30);
    }
};

TEST_F(ToolLargeInput, ImageCommandsReadOnlyWhatProgramMemoryHolds) {
    const test::ToolResult info = ToolIn(kMemoryLimit, "info huge.sim");
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("image: 2147483648 words (the first 2097152 loaded)\n"),
              std::string::npos)
        << info.out;

    const test::ToolResult run = ToolIn(kMemoryLimit, "run huge.sim --max-passes 0 --dump-json -");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::DumpField(run.out, "passes"), 0);

    const test::ToolResult disasm = ToolIn(kMemoryLimit, "disasm huge.sim");
    EXPECT_EQ(disasm.exitCode, 1);
    EXPECT_EQ(disasm.err, "tq580 disasm: the image does not fit in program memory from --org on\n");
}

TEST_F(ToolLargeInput, ConfigCheckRefusesAFileFarBeyondAnyConfiguration) {
    std::filesystem::rename(Path("huge.sim"), Path("huge.cfg"));
    const test::ToolResult check = ToolIn(kMemoryLimit, "config check huge.cfg");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err, "tq580 config: cannot read 'huge.cfg': too large (4294967296 bytes, at "
                         "most 1048576)\n");
}

} // namespace
} // namespace tq580
