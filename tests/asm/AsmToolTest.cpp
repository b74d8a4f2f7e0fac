// The tq580 tool's asm and disasm commands, run as a separate process on files in a
// temporary folder.

#include "asm/Assembler.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tq580 {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    // Stays -1 when the process did not exit normally, for instance when a signal ended it.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class AsmTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by gtest's random seed and the test name. Its run subfolder holds
        // the captured output, which Names leaves out.
        dir_ =
            fs::temp_directory_path() /
            ("tq580-asm-tool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "run");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // Parent folders are created, so names such as lib/macros.inc work.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the tool in the test folder; stdout and stderr go to files outside it.
    ToolRun Run(const std::string& arguments) {
        const fs::path out = dir_ / "run" / "stdout";
        const fs::path err = dir_ / "run" / "stderr";
        // The tool runs through the shell with the test folder as its current directory, so
        // relative names in arguments resolve there. TQ580_TOOL_PATH is a string literal joined at
        // compile time with the literals on either side.
        const std::string command = "cd '" + dir_.string() + "' && '" TQ580_TOOL_PATH "' " +
                                    arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ToolRun run;
        // WEXITSTATUS is only meaningful when WIFEXITED holds.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }

    // The names in the test folder, apart from the folder of captured output.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename() != "run") {
                names.push_back(entry.path().filename().string());
            }
        }
        // Sorted so the result can be compared with fixed lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Uses an include from a subfolder, a macro, a local label, a STATUS flag name, .org and an
// odd-length string.
constexpr char kProgram[] = "        .include \"lib/macros.inc\"\n"
                            "start:  LDL 0x10\n"
                            "        store ACC\n"
                            ".loop:  DJNZF 0x40, .loop\n"
                            "        JBS STATUS, Z, start\n"
                            "        LCALL sub\n"
                            "        .org 0x20\n"
                            "sub:    RET\n"
                            "msg:    .db \"odd\"\n";

TEST_F(AsmTool, AssemblesScrambledImageThatDisassemblesBack) {
    Write("lib/macros.inc", ".macro store r\nSTA r\n.endm\n");
    const fs::path source = Write("prog.asm", kProgram);
    // The expected words come from assembling the same source in this process.
    const AssembleResult expected = AssembleFile(source.string());
    ASSERT_TRUE(expected.Ok());

    const ToolRun assembled = Run("asm prog.asm -o prog.sim --listing prog.lst");
    ASSERT_EQ(assembled.exitCode, 0) << assembled.err;
    EXPECT_EQ(assembled.err, "");
    std::vector<std::uint8_t> bytes = BytesFromWords(expected.words);
    Scramble(bytes);
    // The .sim output must equal the words as bytes after Scramble, and the .bin output the same
    // bytes unscrambled, so the image format follows the file extension. In the listing, sub is at
    // 0x20, placed there by .org.
    EXPECT_EQ(Read(dir_ / "prog.sim"), std::string(bytes.begin(), bytes.end()));
    EXPECT_NE(Read(dir_ / "prog.lst").find("000020  2BFE"), std::string::npos);

    const ToolRun raw = Run("asm prog.asm -o prog.bin");
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    const std::vector<std::uint8_t> plain = BytesFromWords(expected.words);
    EXPECT_EQ(Read(dir_ / "prog.bin"), std::string(plain.begin(), plain.end()));

    const ToolRun disassembled = Run("disasm prog.sim");
    ASSERT_EQ(disassembled.exitCode, 0) << disassembled.err;
    std::istringstream lines(disassembled.out);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        // Every disassembly row starts with an address and word columns as wide as "000000  0000
        // 0000  " (19 characters). Cutting them leaves source text, which must assemble back to
        // the same words.
        text += line.substr(std::string("000000  0000 0000  ").size()) + "\n";
    }
    const AssembleResult again = Assemble(text);
    ASSERT_TRUE(again.Ok()) << again.errors.front().ToString();
    EXPECT_EQ(again.words, expected.words);
}

TEST_F(AsmTool, FailedAssemblyReportsEveryErrorAndWritesNothing) {
    Write("bad.asm", "NOP\nLDL 300\nJMP nowhere\n");
    Write("old.sim", "kept");
    const ToolRun run = Run("asm bad.asm -o bad.sim --listing bad.lst");
    // Both errors are reported, not just the first. Neither the image nor the listing is written,
    // and old.sim is left as it was.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("bad.asm:2: error: operand 1 (k) of LDL is 300"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("bad.asm:3: error: undefined symbol 'nowhere'"), std::string::npos)
        << run.err;
    EXPECT_EQ(Names(), (std::vector<std::string>{"bad.asm", "old.sim"}));

    // A source that cannot be read is a failure too, and an existing output stays as it was.
    const ToolRun missing = Run("asm missing.asm -o old.sim");
    EXPECT_EQ(missing.exitCode, 1);
    // A source that cannot be read gives a message with no line number after the file name.
    EXPECT_NE(missing.err.find("missing.asm: error: source file not found"), std::string::npos)
        << missing.err;
    EXPECT_EQ(Read(dir_ / "old.sim"), "kept");
}

TEST_F(AsmTool, UsageAndFileErrorsPrintOneLine) {
    Write("ok.asm", "NOP\n");
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"", "no command given"},
        {"frob", "unknown command 'frob'"},
        {"asm", "no source file given"},
        {"asm ok.asm", "no output file given (-o OUT)"},
        {"asm ok.asm -o", "option '-o' needs a value"},
        {"asm ok.asm -o ok.hex", "cannot tell the image format of 'ok.hex'"},
        {"asm ok.asm -o ok.bin --format hex", "unknown format 'hex'"},
        {"asm ok.asm -o ok.bin --model RK1", "unknown model 'RK1'"},
        {"asm ok.asm -o ok.bin --verbose", "unknown option '--verbose'"},
        {"asm ok.asm -o nodir/ok.bin", "cannot write 'nodir/ok.bin'"},
        {"disasm", "no image given"},
        {"disasm missing.sim", "cannot read image 'missing.sim'"},
        {"disasm ok.asm --family 2", "family must be 1 or 3"},
        {"disasm ok.asm --org zz", "--org takes a program address"},
        {"info --bogus", "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = Run(c.arguments);
        // Each failure must exit non-zero and print exactly one line on stderr.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // No case, including the unwritable nodir path, leaves a file in the folder.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ok.asm"}));
}

TEST_F(AsmTool, DisasmTakesOptionsAndInfoStillWorks) {
    Write("code.bin", std::string("\x05\xC0\x10\x24", 4)); // JMP, CLR 0x10, raw
    // --raw reads the bytes without unscrambling, --org sets the address of the first row, and
    // --model RK7040 makes register 16 print as IND2.
    const ToolRun run = Run("disasm code.bin --raw --org 0x2000 --model RK7040");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "002000  C005       JMP   0x2005\n"
                       "002001  2410       CLR   IND2\n");

    const ToolRun info = Run("info");
    // info with no arguments still succeeds next to the asm and disasm commands, and only part of
    // its output is checked.
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("image: 4 words"), std::string::npos) << info.out;
}

} // namespace
} // namespace tq580
