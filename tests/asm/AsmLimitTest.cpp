// Sources built to exhaust the assembler: deep nesting of every kind, long chains of
// constants, self-replicating macros and inputs larger than any program. Each ends in one
// clear error (or assembles, where nothing is wrong), never in a crash.

#include "asm/AsmTestSupport.h"
#include "asm/Limits.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

using assembly::kMaxExpansionDepth;
using assembly::kMaxExpressionDepth;
using assembly::kMaxIncludeDepth;
using assembly::kMaxKeptTokens;
using assembly::kMaxLineBytes;
using assembly::kMaxSourceBytes;
using assembly::kMaxTotalBytes;
using assembly::kMaxTotalLines;

std::string Repeated(std::string_view text, std::size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

std::string Nested(std::string_view open, std::size_t depth) {
    return Repeated(open, depth) + "1" + Repeated(")", depth);
}

TEST(AsmLimits, ParenthesesNestUpToTheLimit) {
    const AssembleResult deepest = AssembleText("X = " + Nested("(", kMaxExpressionDepth));
    ASSERT_TRUE(deepest.Ok()) << ErrorsOf(deepest);
    EXPECT_EQ(deepest.symbols.at("X"), 1);

    const std::string limit = "nested more than " + std::to_string(kMaxExpressionDepth) + " deep";
    ExpectOneError("X = " + Nested("(", kMaxExpressionDepth + 1), 1, limit);
    ExpectOneError("X = " + Nested("(", 14'000), 1, limit);
    ExpectOneError("LDL " + Nested("lo(", 14'000), 1, limit);
    ExpectOneError("NOP\n.if " + Nested("hi(", 14'000) + "\n.endif", 2, limit);
}

TEST(AsmLimits, UnaryOperatorsChainWithoutLimit) {
    const struct {
        std::string expression;
        std::int64_t value;
    } cases[] = {
        {Repeated("-", 200'000) + "1", 1},  {Repeated("- ", 199'999) + "1", -1},
        {Repeated("~", 200'001) + "0", -1}, {Repeated("!", 200'001) + "0", 1},
        {Repeated("+", 200'000) + "7", 7},  {"-~!+" + Repeated("-", 100'000) + "(2 * 3)", 1},
    };
    for (const auto& c : cases) {
        const AssembleResult result = AssembleText("X = " + c.expression);
        ASSERT_TRUE(result.Ok()) << c.expression.substr(0, 20) << "\n" << ErrorsOf(result);
        EXPECT_EQ(result.symbols.at("X"), c.value) << c.expression.substr(0, 20);
    }
}

TEST(AsmLimits, LongChainsOfConstantsResolve) {
    constexpr int kLength = 7'000;
    std::string forward;  // each constant defined from the next, the last one a value
    std::string backward; // the same, written last to first
    for (int i = 0; i < kLength; ++i) {
        forward += "c" + std::to_string(i) + " = c" + std::to_string(i + 1) + " + 1\n";
        backward.insert(0, "c" + std::to_string(i) + " = c" + std::to_string(i + 1) + " + 1\n");
    }
    for (const std::string& chain : {forward, backward}) {
        const AssembleResult result = AssembleText(chain + "c7000 = end\n.dw c0\nend:");
        ASSERT_TRUE(result.Ok()) << ErrorsOf(result).substr(0, 400);
        EXPECT_EQ(result.symbols.at("c0"), kLength + 1);
        EXPECT_EQ(result.words, (std::vector<std::uint16_t>{kLength + 1}));
    }
}

TEST(AsmLimits, ALongCycleOfConstantsIsReportedOnEachOfThem) {
    constexpr int kLength = 7'000;
    std::string source;
    for (int i = 0; i < kLength; ++i) {
        source += "c" + std::to_string(i) + " = c" + std::to_string((i + 1) % kLength) + "\n";
    }
    const AssembleResult result = AssembleText(source);
    ASSERT_EQ(result.errors.size(), std::size_t{kLength});
    EXPECT_EQ(result.errors[0].ToString(),
              "main.asm:1: error: symbol 'c0' is defined in terms of itself");
    EXPECT_EQ(result.errors[kLength - 1].ToString(),
              "main.asm:7000: error: symbol 'c0' has no value (see its definition)");
}

// Files f0.inc, f1.inc, ... each including the next; the last holds a NOP.
FileMap IncludeChain(int files) {
    FileMap map;
    for (int i = 0; i < files; ++i) {
        map["f" + std::to_string(i) + ".inc"] = ".include \"f" + std::to_string(i + 1) + ".inc\"\n";
    }
    map["f" + std::to_string(files) + ".inc"] = "NOP\n";
    return map;
}

TEST(AsmLimits, IncludesNestUpToTheLimit) {
    EXPECT_EQ(WordsOf(".include \"f0.inc\"\n", IncludeChain(kMaxIncludeDepth - 1)),
              (std::vector<std::uint16_t>{0}));
    const std::string deepest = "f" + std::to_string(kMaxIncludeDepth - 1) + ".inc";
    const std::string limit = "includes nested more than " + std::to_string(kMaxIncludeDepth);
    ExpectOneError(AssembleText(".include \"f0.inc\"\n", IncludeChain(kMaxIncludeDepth)), deepest,
                   1, limit);
    ExpectOneError(AssembleText(".include \"f0.inc\"\n", IncludeChain(8'000)), deepest, 1, limit);
}

TEST(AsmLimits, RunawayMacrosEndInOneShortError) {
    const struct {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        // Each expansion invokes the macro twice: 2^32 expansions within the depth limit.
        {".macro two\ntwo\ntwo\n.endm\nNOP\ntwo\nNOP", 6,
         "macros nested more than 32 deep (does 'two' invoke itself?) (in macro 'two' at "
         "main.asm:2, through 30 more, in macro 'two' at main.asm:2)"},
        // Stopped by a condition, but only after 2^30 expansions, or 10^9.
        {".macro two n\n.if n > 0\ntwo n - 1\ntwo n - 1\n.endif\n.endm\ntwo 30\nNOP", 7,
         "macro expansions make more than 4 MiB of text; the rest is not read"},
        {".macro ten n\n.if n > 0\nten n-1\nten n-1\nten n-1\nten n-1\nten n-1\nten n-1\n"
         "ten n-1\nten n-1\nten n-1\nten n-1\n.endif\n.endm\nten 9\nNOP",
         15, "macro expansions make more than 100000 lines; the rest is not read"},
        // Each expansion makes its argument sixteen times longer.
        {".macro grow a\ngrow a a a a a a a a a a a a a a a a\n.endm\ngrow 1", 4,
         "longer than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ExpectOneError(c.source, c.line, c.message);
    }
}

TEST(AsmLimits, ErrorsInDeepExpansionsNameTheInnermostAndOutermostMacro) {
    const std::string macros = ".macro a\nb\n.endm\n.macro b\nc\n.endm\n.macro c\nLDL 999\n.endm\n";
    ExpectOneError(macros + "a", 10,
                   "(in macro 'c' at main.asm:8, through 1 more, in macro 'a' at main.asm:2)");
    ExpectOneError(macros + "b", 10, "(in macro 'c' at main.asm:8, in macro 'b' at main.asm:5)");
}

TEST(AsmLimits, TheWholeProgramIsBoundedInLinesAndBytes) {
    // A file of 2000 lines included 300 times: 600,000 lines, more than twice the limit. The
    // include that goes past the limit is the one reported, and nothing after it is read. (The
    // lines are skipped by a condition only to keep the test fast: they count all the same.)
    const FileMap lines = {{"lines.inc", ".if 0\n" + Repeated("\n", 1'998) + ".endif\n"}};
    const std::string tooMany =
        "more than " + std::to_string(kMaxTotalLines) + " lines to assemble";
    ExpectOneError(AssembleText(Repeated(".include \"lines.inc\"\n", 300) + "LDL 999", lines),
                   "main.asm", 125, tooMany);

    // Half-megabyte lines included 70 times.
    const std::string line = "; " + std::string((kMaxLineBytes / 2) - 2, 'x') + "\n";
    ExpectOneError(AssembleText(Repeated(".include \"long.inc\"\n", 70), {{"long.inc", line}}),
                   "main.asm", 64,
                   "more than " + std::to_string(kMaxTotalBytes >> 20) + " MiB to assemble");
}

TEST(AsmLimits, TheTokensKeptForEncodingAreBounded) {
    // 600,000 tokens a line, in lines short enough: the fourth inclusion goes past the limit.
    const FileMap values = {{"values.inc", ".dw 0" + Repeated(",0", 300'000) + "\n"}};
    ExpectOneError(AssembleText(Repeated(".include \"values.inc\"\n", 5), values), "values.inc", 1,
                   "hold more than " + std::to_string(kMaxKeptTokens) + " tokens in all");
}

TEST(AsmLimits, FilesAndLinesAboveTheSizeLimitAreRefused) {
    const std::string big(kMaxSourceBytes + 1, ';');
    ExpectOneError(AssembleText("NOP\n.include \"big.inc\"", {{"big.inc", big}}), "main.asm", 2,
                   "include file 'big.inc' is too large");
    ExpectOneError(AssembleText(big), "main.asm", 0, "too large");
    const std::string largest =
        Repeated(";" + std::string(1022, ' ') + "\n", kMaxSourceBytes >> 10);
    ASSERT_EQ(largest.size(), kMaxSourceBytes);
    EXPECT_TRUE(AssembleText(largest).Ok());

    // A long line is an error of its own; the lines after it are assembled.
    const std::string longLine = ";" + std::string(kMaxLineBytes, ' ');
    const AssembleResult result = AssembleText("NOP\n" + longLine + "\nLDL 999");
    ASSERT_EQ(result.errors.size(), 2u) << ErrorsOf(result).substr(0, 400);
    EXPECT_EQ(result.errors[0].line, 2);
    EXPECT_NE(result.errors[0].message.find("longer than 1 MiB"), std::string::npos);
    EXPECT_EQ(result.errors[1].line, 3);
    EXPECT_TRUE(AssembleText(longLine.substr(1)).Ok());
}

} // namespace
} // namespace tq580::asmtest
