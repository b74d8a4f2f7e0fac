// An output that names an input or another output is refused before anything is written,
// however its path is spelt: through "./", a symbolic link, a hard link or a linked folder.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

#include <map>

namespace tq580 {
namespace {

// Each test starts from a folder where one file has several spellings: n-hard.asm is a hard link
// to n.asm, ok-link.sim a symbolic link to ok.sim, and linked a symbolic link to the folder sub.
class ToolSharedFile : public test::ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        WriteBytes("n.asm", "NOP\n");
        WriteBytes("main.asm", ".include \"inc.asm\"\nNOP\n");
        WriteBytes("inc.asm", "NOP\n");
        WriteFirmware("ok.sim", test::kInvalidAfterTwo);
        WriteBytes("old.txt", "kept");
        std::filesystem::create_directory(Path("sub"));
        // The link targets "sub" and "ok.sim" are relative, so they resolve against the link's own
        // folder, which is the test folder, not the working directory.
        std::filesystem::create_directory_symlink("sub", Path("linked"));
        std::filesystem::create_symlink("ok.sim", Path("ok-link.sim"));
        std::filesystem::create_hard_link(Path("n.asm"), Path("n-hard.asm"));
    }

    // Every file in the folder with its content.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> files;
        // The iterator does not descend through the directory link, so files under sub are listed
        // once, under sub and not under linked.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
            // is_regular_file follows symbolic links, so ok-link.sim is listed with ok.sim's
            // content; folders are left out, and so are files whose parent is the run subfolder.
            if (entry.is_regular_file() && entry.path().parent_path() != dir_ / "run") {
                // Keys are relative to the folder, so two snapshots compare entry by entry by
                // name.
                files[entry.path().lexically_relative(dir_).string()] = Read(entry.path());
            }
        }
        return files;
    }
};

TEST_F(ToolSharedFile, OutputThatIsAnInputOrAnotherOutputIsRefused) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"asm n.asm -o n.asm --format raw", "-o 'n.asm' names the same file as the source 'n.asm'"},
        {"asm n.asm -o ./n.asm --format raw", "-o './n.asm' names the same file as the source"},
        {"asm n.asm -o n-hard.asm --format raw", "-o 'n-hard.asm' names the same file as the"},
        {"asm n.asm -o x.bin --listing x.bin", "--listing 'x.bin' names the same file as -o"},
        {"asm n.asm -o x.bin --listing ./x.bin", "--listing './x.bin' names the same file as -o"},
        {"asm main.asm -o inc.asm --format raw",
         "-o 'inc.asm' names the same file as the included file 'inc.asm'"},
        {"run ok.sim --trace same.txt --dump-json same.txt",
         "--dump-json 'same.txt' names the same file as --trace 'same.txt'"},
        {"run ok.sim --trace old.txt --dump-json ./old.txt", "--dump-json './old.txt' names the"},
        {"run ok.sim --trace sub/t.txt --dump-json linked/t.txt",
         "--dump-json 'linked/t.txt' names the same file as --trace 'sub/t.txt'"},
        {"run ok.sim --dump-json ok-link.sim",
         "--dump-json 'ok-link.sim' names the same file as the image 'ok.sim'"},
        {"scramble ok.sim ok.sim", "the output 'ok.sim' names the same file as the input"},
        {"scramble ok-link.sim ./ok.sim", "the output './ok.sim' names the same file as the"},
    };
    // Taken once: every refused case must leave the folder exactly as it was before any case ran.
    const std::map<std::string, std::string> before = Contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ToolResult run = Tool(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Besides the cause, the message must say that nothing was written.
        EXPECT_NE(run.err.find(", nothing written\n"), std::string::npos) << run.err;
        // A single newline means the refusal is one line on stderr.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(Contents(), before);
        // A refusal must also leave no temporary file behind.
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    }

    // The same name in another folder is another file.
    ToolOk("run ok.sim --trace sub/t.txt --dump-json t.txt");
    // sub/t.txt and t.txt share a file name but not a folder, so the same command that was refused
    // through linked/ now succeeds and writes both files.
    EXPECT_TRUE(std::filesystem::exists(Path("sub/t.txt")));
    EXPECT_TRUE(std::filesystem::exists(Path("t.txt")));
}

} // namespace
} // namespace tq580
