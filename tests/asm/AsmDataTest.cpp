// .org, .dw and .db: placement, gaps, byte packing, value ranges and overlapping writes.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

using Words = std::vector<std::uint16_t>;

TEST(AsmData, BytesPackTwoToAWordLowByteFirst) {
    const struct {
        const char* source;
        Words words;
    } cases[] = {
        {".db 1, 2, 3", {0x0201, 0x0003}}, // an odd count pads with 0
        {".db 1, 2", {0x0201}},
        {".db \"AB\", 'C'", {0x4241, 0x0043}},
        {".db \"a;b\\\"\\n\", -1", {0x3B61, 0x2262, 0xFF0A}},
        {".db \"\", 7", {0x0007}},
        {".dw 0xFFFF, -32768, 'x'", {0xFFFF, 0x8000, 0x0078}},
        // Each statement starts on a word.
        {".db 1\n.db 2", {0x0001, 0x0002}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordsOf(c.source), c.words) << c.source;
    }
}

TEST(AsmData, OrgLeavesZeroGapsAndMayGoBack) {
    EXPECT_EQ(WordsOf(".org 3\n.dw 7\n.org 1\nLDL 9"), (Words{0, 0x4E09, 0, 7}));
    const AssembleResult empty = AssembleText("; nothing\n");
    EXPECT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.words.empty());
}

TEST(AsmData, ValueErrors) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {".db 256", "value 1 of .db is 256, must be -128..255"},
        {".db 1, -129", "value 2 of .db is -129, must be -128..255"},
        {".dw 65536", "value 1 of .dw is 65536, must be -32768..65535"},
        {".dw \"x\"", "a string is not a value here"},
        {".dw", ".dw needs at least one value"},
        {".db 1,,2", "value 2 of .db is missing"},
        {".org -1", ".org address -0x1 is outside program memory (0x0..0x1FFFFF)"},
        {".org 0x200000", "outside program memory"},
        {".org later\nlater:", "undefined symbol 'later' (.org needs symbols defined above it)"},
        {".org 0x1FFFFF\n.dw 1, 2", "code runs past the end of program memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const AssembleResult result = AssembleText(c.source);
        ASSERT_EQ(result.errors.size(), 1u) << ErrorsOf(result);
        EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos)
            << result.errors[0].message;
    }
}

TEST(AsmData, WritingAWordTwiceIsAnError) {
    ExpectOneError(".dw 1, 2, 3\n.org 1\n.dw 9", 3,
                   "overlapping code: word 0x0001 already written by main.asm:1");
    // The later statement in source order is reported, even when it lies lower.
    ExpectOneError(".org 4\nLJMP 0\n.org 2\n.dw 1, 2, 3, 4", 4,
                   "overlapping code: words 0x0004..0x0005 already written by main.asm:2");
    EXPECT_EQ(WordsOf(".dw 1\n.org 1\n.dw 2"), (Words{1, 2})); // touching is fine
}

TEST(AsmData, ErrorsComeInSourceOrder) {
    // The first error is found by the encoding pass, the second by the first pass.
    const AssembleResult result = AssembleText("LDL 300\nFOO");
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].line, 1);
    EXPECT_EQ(result.errors[1].line, 2);
}

} // namespace
} // namespace tq580::asmtest
