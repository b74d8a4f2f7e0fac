// A file that cannot be read or written is named with the cause: missing, a folder, a FIFO, a
// device, permission denied, too large, a full device. A FIFO is refused by its type, so no
// command waits for a writer.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

#include <sys/stat.h>

namespace tq580 {
namespace {

// SetUp prepares one input of each kind: a regular source file, a plain byte file, a firmware
// image, a folder and a named pipe.
class ToolFileProblem : public test::ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        WriteBytes("n.asm", "NOP\n");
        WriteBytes("plain.bin", "abcd");
        WriteFirmware("ok.sim", test::kInvalidAfterTwo);
        std::filesystem::create_directory(Path("folder"));
        // ASSERT stops the set-up if the named pipe cannot be made, so no case runs without it.
        ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    }

    // Requires exactly one error line that equals the message. No temporary file of the tool's may
    // remain after the run.
    void ExpectOneLine(const std::string& arguments, int exitCode, const std::string& message) {
        SCOPED_TRACE(arguments);
        const test::ToolResult run = Tool(arguments);
        EXPECT_EQ(run.exitCode, exitCode);
        EXPECT_EQ(run.err, message + "\n");
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    }
};

TEST_F(ToolFileProblem, InputsNameTheirCause) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"info missing.sim", "tq580 info: cannot read image 'missing.sim': no such file"},
        {"info fifo", "tq580 info: cannot read image 'fifo': it is a FIFO, not a regular file"},
        {"disasm folder", "tq580 disasm: cannot read image 'folder': it is a folder"},
        {"disasm /dev/zero",
         "tq580 disasm: cannot read image '/dev/zero': it is a device, not a regular file"},
        {"run fifo", "tq580 run: cannot read image 'fifo': it is a FIFO, not a regular file"},
        {"run nodir/x.sim", "tq580 run: cannot read image 'nodir/x.sim': no such file"},
        {"run plain.bin/x.sim",
         "tq580 run: cannot read image 'plain.bin/x.sim': a part of the path is not a folder"},
        {"scramble fifo out.bin", "tq580 scramble: cannot read 'fifo': it is a FIFO, not a "
                                  "regular file"},
        {"scramble folder out.bin", "tq580 scramble: cannot read 'folder': it is a folder"},
        {"config check missing.cfg", "tq580 config: cannot read 'missing.cfg': no such file"},
        {"config check fifo", "tq580 config: cannot read 'fifo': it is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        ExpectOneLine(c.arguments, 1, c.message);
    }
    // Neither failed scramble may create its output.
    EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

// A trailing '/' and a path through a regular file are told apart from a missing folder.
TEST_F(ToolFileProblem, OutputsNameTheirCause) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"scramble plain.bin nodir/out.bin",
         "tq580 scramble: cannot write 'nodir/out.bin': the folder 'nodir' does not exist"},
        {"scramble plain.bin folder", "tq580 scramble: cannot write 'folder': it is a folder"},
        {"scramble plain.bin folder/", "tq580 scramble: cannot write 'folder/': it is a folder"},
        {"scramble plain.bin plain.bin/out",
         "tq580 scramble: cannot write 'plain.bin/out': 'plain.bin' is not a folder"},
        {"asm n.asm -o folder --format raw", "tq580 asm: cannot write 'folder': it is a folder"},
        {"asm n.asm -o n.bin --listing nodir/n.lst",
         "tq580 asm: cannot write 'nodir/n.lst': the folder 'nodir' does not exist"},
        {"run ok.sim --dump-json folder", "tq580 run: cannot write 'folder': it is a folder"},
        {"run ok.sim --trace nodir/t.txt",
         "tq580 run: cannot write 'nodir/t.txt': the folder 'nodir' does not exist"},
        {"config make --user u --password p -o folder",
         "tq580 config: cannot write 'folder': it is a folder"},
    };
    for (const auto& c : cases) {
        ExpectOneLine(c.arguments, 1, c.message);
    }
    // The listing's failure must also keep the assembled binary from appearing.
    EXPECT_FALSE(std::filesystem::exists(Path("n.bin")));
}

// A replaced output keeps its permissions, a new configuration (it holds the password) is its
// owner's alone, and a link planted in the output's place is refused and left as it is.
TEST_F(ToolFileProblem, OutputsKeepPermissionsAndRefuseLinks) {
    // Masking with 07777 drops the file-type bits of st_mode and keeps the permission, setuid,
    // setgid and sticky bits.
    const auto mode = [&](const char* name) {
        struct stat status {};
        EXPECT_EQ(::stat(Path(name).c_str(), &status), 0);
        return status.st_mode & 07777;
    };
    WriteBytes("c.cfg", "old");
    ASSERT_EQ(::chmod(Path("c.cfg").c_str(), 0600), 0);
    ToolOk("config make --user u --password p -o c.cfg");
    // The replaced file keeps the 0600 it had before.
    EXPECT_EQ(mode("c.cfg"), 0600u);
    ToolOk("config make --user u --password p -o new.cfg");
    // A configuration that did not exist before is created as 0600.
    EXPECT_EQ(mode("new.cfg"), 0600u);
    WriteBytes("shared.bin", "old");
    ASSERT_EQ(::chmod(Path("shared.bin").c_str(), 0664), 0);
    ToolOk("scramble plain.bin shared.bin");
    // A scrambled output replacing a 0664 file keeps its group write bit.
    EXPECT_EQ(mode("shared.bin"), 0664u);

    // link.bin points at plain.bin. The tool must refuse to write through it, and plain.bin must
    // still hold "abcd".
    std::filesystem::create_symlink(Path("plain.bin"), Path("link.bin"));
    ExpectOneLine("scramble n.asm link.bin", 1,
                  "tq580 scramble: cannot write 'link.bin': it is a symbolic link (links are "
                  "neither followed nor replaced)");
    EXPECT_EQ(Read(Path("plain.bin")), "abcd");
}

// A device is written directly, and its failure is reported with the system's reason.
TEST_F(ToolFileProblem, FullDeviceAsOutputFails) {
    // /dev/full accepts opening but fails every write with "no space left on device".
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    ExpectOneLine("scramble plain.bin /dev/full", 1,
                  "tq580 scramble: cannot write '/dev/full': no space left on device");
    ExpectOneLine("run ok.sim --dump-json /dev/full", 1,
                  "tq580 run: cannot write '/dev/full': no space left on device");
    ExpectOneLine("asm n.asm -o n.bin --listing /dev/full", 1,
                  "tq580 asm: cannot write '/dev/full': no space left on device");
    // The failed listing also keeps the binary from being written.
    EXPECT_FALSE(std::filesystem::exists(Path("n.bin")));
}

// Beyond the file size limit a write fails rather than the process being killed, and neither
// output nor the run's summary appears.
TEST_F(ToolFileProblem, FileSizeLimitIsAWriteFailure) {
    // `ulimit -f 64` caps file size in the shell that runs the tool. Past the cap the system sends
    // SIGXFSZ, which by default kills the process. Exit code 1 and the "file too large" message
    // show the tool reports it as a failed write instead.
    WriteFirmware("loop.sim", test::kEndlessLoop);
    const test::ToolResult run =
        ToolIn("ulimit -f 64", "run loop.sim --max-passes 100000 --trace t.txt --dump-json d.json");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tq580 run: cannot write 't.txt': file too large\n");
    // The summary that a run without output options prints must not appear either.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(Path("t.txt")));
    EXPECT_FALSE(std::filesystem::exists(Path("d.json")));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// Permissions bind everyone but the superuser.
TEST_F(ToolFileProblem, PermissionDeniedIsNamed) {
    // The superuser bypasses permission checks, so none of these failures would occur.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads and writes whatever the permissions say";
    }
    // plain.bin becomes unreadable, and the folder can be listed and entered but not written into.
    std::filesystem::permissions(Path("plain.bin"), std::filesystem::perms::none);
    std::filesystem::permissions(Path("folder"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
    ExpectOneLine("scramble plain.bin out.bin", 1,
                  "tq580 scramble: cannot read 'plain.bin': permission denied");
    ExpectOneLine("info plain.bin", 1,
                  "tq580 info: cannot read image 'plain.bin': permission denied");
    ExpectOneLine("scramble ok.sim folder/out.bin", 1,
                  "tq580 scramble: cannot write 'folder/out.bin': permission denied");
    // Gives the folder back its owner's full permissions after the checks.
    std::filesystem::permissions(Path("folder"), std::filesystem::perms::owner_all);
}

} // namespace
} // namespace tq580
