// The symbol file of `tq580 asm --symbols` and the source form of `tq580 disasm --source`,
// on a small program and on the demo firmware of the start folder (family 3, RK7030).

#include "tool/ToolTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

namespace tq580::test {
namespace {

class ToolSymbols : public ToolFixture {};

TEST_F(ToolSymbols, AsmWritesTheLabelsOnly) {
    WriteBytes("prog.asm", R"(
SIZE    = 4                 ; a constant: not in the symbol file
        .org  0x20
main:   LDL   SIZE
.loop:  DJNZF 0x40, .loop
        .org  0x10000
far:
aft:    RET
)");
    ToolOk("asm prog.asm -o prog.bin --symbols prog.sym");
    // The constant SIZE is absent, and the local .loop is written as main.loop. Entries are listed
    // by address as six hex digits, and at the shared address 0x10000 aft comes before far,
    // although far is defined first.
    EXPECT_EQ(Read(Path("prog.sym")), "; tq580 symbols: word address (hex) and label, one a line\n"
                                      "000020 main\n"
                                      "000021 main.loop\n"
                                      "010000 aft\n"
                                      "010000 far\n");
}

TEST_F(ToolSymbols, DemoSymbolsMatchTheListing) {
    const std::string symbols = Read(TQ580_DEMO_DIR "/ZR907.sym");
    ASSERT_TRUE(symbols.starts_with("; tq580 symbols")) << symbols.substr(0, 80);
    std::smatch found;
    // Captures the six-digit hex address that the demo's symbol file gives handle_key.
    ASSERT_TRUE(std::regex_search(symbols, found, std::regex("\n([0-9A-F]{6}) handle_key\n")))
        << "no handle_key in the demo's symbol file";

    // The listing shows the label's line with its address.
    const std::string listing = Read(TQ580_DEMO_DIR "/calc.lst");
    std::smatch line;
    // A listing line starts with the six-digit address and two spaces, and this one holds the
    // label handle_key:.
    ASSERT_TRUE(std::regex_search(listing, line, std::regex("\n([0-9A-F]{6})  [^\n]*handle_key:")));
    // The symbol file and the listing must agree on handle_key's address.
    EXPECT_EQ(found[1].str(), line[1].str());
}

TEST_F(ToolSymbols, DemoSourceAssemblesBackToTheImage) {
    const struct {
        const char* options;
        const char* holds; // a line the source form shows
    } cases[] = {
        {"", "        .model  RK7030\n"},
        {" --symbols '" TQ580_DEMO_DIR "/ZR907.sym'", "\nhandle_key:\n"},
    };
    const std::string image = Read(TQ580_DEMO_DIR "/ZR907.sim");
    ASSERT_FALSE(image.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string source =
            ToolOk("disasm '" TQ580_DEMO_DIR "/ZR907.sim' --source" + std::string(c.options));
        EXPECT_NE(source.find(c.holds), std::string::npos);
        WriteBytes("demo.asm", source);
        // The round trip must give back the image byte for byte, whether or not labels come from a
        // symbol file.
        ToolOk("asm demo.asm -o demo.sim");
        EXPECT_EQ(Read(Path("demo.sim")), image);
    }
}

TEST_F(ToolSymbols, DisasmSaysWhatIsWrongWithTheSymbols) {
    // Two zero bytes are enough for disasm to read.
    WriteBytes("prog.bin", std::string("\x00\x00", 2));
    WriteBytes("bad.sym", "; labels\n000000 main\n00001 short\n");
    const struct {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"disasm prog.bin --raw --symbols bad.sym", "add --source"},
        {"disasm prog.bin --raw --source --symbols missing.sym", "'missing.sym' not found"},
        {"disasm prog.bin --raw --source --symbols bad.sym", "'bad.sym', line 3: expected"},
    };
    for (const auto& c : cases) {
        const ToolResult result = Tool(c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.arguments;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.arguments << ": " << result.err;
        // Each failure prints nothing on stdout.
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

// Names the source cannot hold are left out, one line on stderr each, and the source still
// assembles back to the image. The lines quote a long name by its two ends.
TEST_F(ToolSymbols, DisasmLeavesOutNamesItCannotWrite) {
    // The CALLs at 0x10 target 0x11, 0x14, 0x15 and 0x16, so labels are wanted there and at 0x10.
    WriteBytes("prog.asm", R"(
        JMP   0x10
        .org  0x10
        CALL  0x11
        CALL  0x14
        CALL  0x15
        CALL  0x16
        NOP
        NOP
        NOP
        NOP
)");
    ToolOk("asm prog.asm -o prog.bin");
    const std::string global(600'000, 'g');
    // Five names: the 600000-byte global at 0x10 is kept. At 0x11, global.local is 600000 + 1 +
    // 600000 = 1200001 bytes. 'ACC' at 0x14 is a register name. At 0x15 the local name is the
    // disassembler's own L_000010. At 0x16 a double dot would not read back as one label.
    WriteBytes("hostile.sym", "; by hand\n"
                              "000010 " +
                                  global +
                                  "\n"
                                  "000011 " +
                                  global + "." + std::string(600'000, 'l') +
                                  "\n"
                                  "000014 ACC\n"
                                  "000015 " +
                                  global +
                                  ".L_000010\n"
                                  "000016 " +
                                  global + "..x\n");
    const ToolResult result = Tool("disasm prog.bin --raw --source --symbols hostile.sym");
    EXPECT_EQ(result.exitCode, 0) << result.err.substr(0, 2000);
    const struct {
        const char* holds;
    } lines[] = {
        {"tq580 disasm: symbol file 'hostile.sym': 'ggg"},
        {"' at 000011 left out, a name of 1200001 bytes: a source line holds"},
        {"tq580 disasm: symbol file 'hostile.sym': 'ACC' at 000014 left out, 'ACC' is a register "
         "name of RK7030\n"},
        {"' at 000015 left out, 'L_000010' is the label the disassembler gives address 0x000010\n"},
        {"' at 000016 left out, the assembler would not read it back as one label\n"},
    };
    for (const auto& line : lines) {
        EXPECT_NE(result.err.find(line.holds), std::string::npos) << line.holds << "\nin:\n"
                                                                  << result.err.substr(0, 2000);
    }
    // Four refused names give four lines, and the kept name at 0x10 gives none.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 4);
    // The messages quote the 600000-byte names by their two ends, so stderr stays under 4000
    // bytes.
    EXPECT_LT(result.err.size(), 4000u);

    WriteBytes("back.asm", result.out);
    ToolOk("asm back.asm -o back.bin");
    EXPECT_EQ(Read(Path("back.bin")), Read(Path("prog.bin")));
    // The long name at 0x10 is still written as a label.
    EXPECT_NE(result.out.find("\n" + global + ":\n"), std::string::npos);
}

// ESC, CR and NUL in a symbol file, or in its name, reach the terminal escaped.
TEST_F(ToolSymbols, DisasmShowsControlCharactersEscaped) {
    WriteBytes("prog.bin", std::string("\x00\x00", 2));
    const struct {
        std::string file;
        // An empty string means no file is written, giving the missing-file case.
        std::string bytes; // written to `file`; none: the file is missing
        const char* holds;
    } cases[] = {
        {"esc.sym",
         "000000 a\x1B]0;title\x07"
         "b\n",
         "'a\\x1B]0;title\\x07b' is not a label name"},
        {"cr.sym", "000000 over\rwrite\n", "'over\\x0Dwrite' is not a label name"},
        {"nul.sym", std::string("000000 a\0b\n", 11), "'a\\x00b' is not a label name"},
        {"e\x1B[2Jvil.sym", {}, "symbol file 'e\\x1B[2Jvil.sym' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds);
        // Removed first, so the missing-file case finds nothing left over.
        std::filesystem::remove(Path(c.file));
        if (!c.bytes.empty()) {
            WriteBytes(c.file, c.bytes);
        }
        // The name is quoted because one case holds an ESC and brackets.
        const ToolResult result = Tool("disasm prog.bin --raw --source --symbols '" + c.file + "'");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.holds), std::string::npos) << result.err;
        // The explicit length 4 keeps the NUL in the set; the literal alone would stop before it.
        // Raw ESC, BEL, CR and NUL must never reach stderr.
        EXPECT_EQ(result.err.find_first_of(std::string("\x1B\x07\r\0", 4)), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
} // namespace tq580::test
