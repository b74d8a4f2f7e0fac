// The symbol file of `tq580 asm --symbols` and the source form of `tq580 disasm --source`,
// on a small program and on the demo firmware of the start folder (family 3, RK7030).

#include "tool/ToolTestSupport.h"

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
    ASSERT_TRUE(std::regex_search(symbols, found, std::regex("\n([0-9A-F]{6}) handle_key\n")))
        << "no handle_key in the demo's symbol file";

    // The listing shows the label's line with its address.
    const std::string listing = Read(TQ580_DEMO_DIR "/calc.lst");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(listing, line, std::regex("\n([0-9A-F]{6})  [^\n]*handle_key:")));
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
        ToolOk("asm demo.asm -o demo.sim");
        EXPECT_EQ(Read(Path("demo.sim")), image);
    }
}

TEST_F(ToolSymbols, DisasmSaysWhatIsWrongWithTheSymbols) {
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
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

} // namespace
} // namespace tq580::test
