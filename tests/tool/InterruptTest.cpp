// An interrupted command removes the temporary files of its outputs and ends with 128 + the
// signal's number: started as a separate process, stopped by a signal once its temporary files
// exist.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

#include <chrono>
#include <thread>

namespace tq580 {
namespace {

class ToolInterrupt : public test::ToolFixture {};

TEST_F(ToolInterrupt, SignalRemovesTheTemporaryFilesAndEndsWith128PlusItsNumber) {
    WriteFirmware("loop.sim", test::kEndlessLoop);
    WriteBytes("long.bin", "");
    std::filesystem::resize_file(Path("long.bin"), std::uint64_t{1} << 30); // sparse
    const struct {
        int signal;
        const char* arguments;
        std::size_t temporaryFiles;
    } cases[] = {
        // The deterministic schedule, busy writing the trace (about ten seconds uninterrupted).
        {SIGINT, "run loop.sim --max-passes 20000000 --trace trace.txt --dump-json dump.json", 2},
        // A paced run spends its time asleep.
        {SIGTERM, "run loop.sim --paced --seconds 60 --dump-json dump.json", 1},
        {SIGHUP, "run loop.sim --paced --seconds 60 --dump-json dump.json", 1},
        // Scrambling writes a file as long as its input, in pieces.
        {SIGTERM, "scramble long.bin dump.json", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        SCOPED_TRACE(c.signal);
        const pid_t pid = StartTool(c.arguments);
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (TemporaryFiles().size() < c.temporaryFiles &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(TemporaryFiles().size(), c.temporaryFiles);
        ::kill(pid, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(Path("trace.txt")));
        EXPECT_FALSE(std::filesystem::exists(Path("dump.json")));
    }
}

} // namespace
} // namespace tq580
