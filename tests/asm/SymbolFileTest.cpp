// The symbol file: the labels of an assembly, written sorted by address and name, and read
// back; constants are not labels and stay out.

#include "asm/SymbolFile.h"

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

TEST(SymbolFile, HoldsTheLabelsByAddressThenName) {
    const AssembleResult result = AssembleText(R"(
COUNT   = 0x40              ; a constant: no program address
        .equ LIMIT, 7
zeta:   NOP
alpha:
main:   LDL   COUNT
.loop:  DJNZF 0x40, .loop
        .org  0x12345
far:    RET
end:
)");
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    EXPECT_EQ(FormatSymbolFile(result.labels),
              "; tq580 symbols: word address (hex) and label, one a line\n"
              "000000 zeta\n"
              "000001 alpha\n"
              "000001 main\n"
              "000002 main.loop\n"
              "012345 far\n"
              "012346 end\n");
}

TEST(SymbolFile, ReadsWhatItWrites) {
    const std::map<std::string, std::int64_t> labels = {
        {"b", 0x10}, {"a", 0x10}, {"a.x", 0x11}, {".early", 0}, {"top", 0x1FFFFF}};
    const SymbolFileContents read = ParseSymbolFile(FormatSymbolFile(labels));
    ASSERT_EQ(read.error, "");
    const std::vector<SymbolEntry> expected = {
        {0, ".early"}, {0x10, "a"}, {0x10, "b"}, {0x11, "a.x"}, {0x1FFFFF, "top"}};
    EXPECT_EQ(read.entries, expected);
}

TEST(SymbolFile, SkipsCommentsAndBlankLines) {
    const SymbolFileContents read = ParseSymbolFile("; labels\r\n\r\n00001f main\r\n;00 x\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0], (SymbolEntry{0x1F, "main"}));
}

// A file edited by hand may be out of order; readers take the first address of a name and the
// global label of an address from the sorted entries. A label may follow the last word.
TEST(SymbolFile, ComesBackSortedByAddressThenName) {
    const SymbolFileContents read =
        ParseSymbolFile("200000 end\n000020 main\n000010 b\n000010 a\n000020 main.x\n");
    ASSERT_EQ(read.error, "");
    const std::vector<SymbolEntry> expected = {
        {0x10, "a"}, {0x10, "b"}, {0x20, "main"}, {0x20, "main.x"}, {0x200000, "end"}};
    EXPECT_EQ(read.entries, expected);
}

// The assembler's longest label: a global label and its local one, each a line long.
TEST(SymbolFile, TakesNamesUpToTheLongestLabel) {
    const std::string longest(kMaxSymbolNameBytes, 'x');
    const SymbolFileContents read = ParseSymbolFile("000010 " + longest + "\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name.size(), kMaxSymbolNameBytes);
    const SymbolFileContents over = ParseSymbolFile("000010 " + longest + "y\n");
    EXPECT_TRUE(over.error.starts_with("line 1: a name of")) << over.error.substr(0, 200);
    EXPECT_LT(over.error.size(), 200u);
}

TEST(SymbolFile, NamesTheFirstBadLine) {
    const struct {
        std::string_view text;
        const char* error;
    } cases[] = {
        {"000010 main\n0010 x\n", "line 2: expected 'AAAAAA NAME'"},
        {"00001G main\n", "line 1: expected 'AAAAAA NAME'"},
        {"000010\tmain\n", "line 1: expected 'AAAAAA NAME'"},
        {"000010 \n", "line 1: expected 'AAAAAA NAME'"},
        {"000010 two words\n", "line 1: 'two words' is not a label name"},
        {"000010 9lives\n", "line 1: '9lives' is not a label name"},
        {"; x\n000010 a+b\n", "line 2: 'a+b' is not a label name"},
        {"200001 past\n", "line 1: address 200001 lies past program memory"},
        {"FFFFFF past\n", "line 1: address FFFFFF lies past program memory"},
        // A message never carries the file's control characters.
        {"000010 a\x1B[2Jb\n", "line 1: 'a\\x1B[2Jb' is not a label name"},
        {"000010 a\rb\r\n", "line 1: 'a\\x0Db' is not a label name"},
        {std::string_view("000010 a\0b\n", 11), "line 1: 'a\\x00b' is not a label name"},
    };
    for (const auto& c : cases) {
        const SymbolFileContents read = ParseSymbolFile(c.text);
        EXPECT_TRUE(read.error.starts_with(c.error)) << c.text << " gave: " << read.error;
        EXPECT_EQ(read.error.find_first_of(std::string_view("\x1B\r\0", 3)), std::string::npos);
        EXPECT_TRUE(read.entries.empty()) << c.text;
    }
}

} // namespace
} // namespace tq580::asmtest
