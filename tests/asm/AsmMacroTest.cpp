// Macros (parameters, private local labels, nesting, errors inside expansions) and conditional
// assembly.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

using Words = std::vector<std::uint16_t>;

TEST(AsmMacro, ParametersAreReplacedAsValues) {
    // ADDK invokes the macro addk, so macro names match in any case. n is replaced by the
    // argument's value, not its text, so n*2 with n = 1+2 gives 6 (0x4A06) rather than 1+2*2 = 5;
    // with $7f it gives 0xFE (0x4AFE). The n in the comment and inside the string stays literal,
    // so .db "n" is 0x006E both times.
    EXPECT_EQ(WordsOf("      .macro addk n, reg\n"
                      "      ADDL n*2     ; n stays n in comments\n"
                      "      STA reg\n"
                      "      .db \"n\"\n"
                      "      .endm\n"
                      "      ADDK 1+2, ACC\n"
                      "      addk $7f, 0x40"),
              (Words{0x4A06, 0x210A, 0x006E, 0x4AFE, 0x2140, 0x006E}));
    // A parameter named like hex digits leaves $ numbers alone.
    EXPECT_EQ(WordsOf(".macro m f0\nLDL $f0 - f0\n.endm\nm 0x10"), (Words{0x4EE0}));
}

TEST(AsmMacro, LocalLabelsArePrivateToEachExpansion) {
    // Each expansion gets its own .l: the first DJNZA loops to address 0 and the second to address
    // 2. The .l after them is main's, at 4, which is why JMP .l encodes as 0xC004.
    const AssembleResult result = AssembleText("      .macro spin\n"
                                               ".l:   DJNZA 0, .l\n"
                                               "      .endm\n"
                                               "main: spin\n"
                                               "      spin\n"
                                               ".l:   JMP .l");
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    EXPECT_EQ(result.words, (Words{0x5000, 0x0000, 0x5000, 0x0002, 0xC004}));
    EXPECT_EQ(result.symbols.at("main.l"), 4); // the expansions did not take main's .l
}

TEST(AsmMacro, MacrosNestAndStopOnConditions) {
    // The recursion ends because .if n > 0 skips the inner invocation once n reaches 0. So nops 3
    // emits LDL 3, 2 and 1, and nops 0 emits nothing. The argument n - 1 is computed as a value at
    // each level.
    EXPECT_EQ(WordsOf("      .macro nops n\n"
                      "      .if n > 0\n"
                      "      LDL n\n"
                      "      nops n - 1\n"
                      "      .endif\n"
                      "      .endm\n"
                      "      nops 3"),
              (Words{0x4E03, 0x4E02, 0x4E01}));
}

TEST(AsmMacro, ErrorsInAnExpansionNameTheInvocationAndTheBodyLine) {
    ExpectOneError("      .macro put f\n"
                   "      NOP\n"
                   "      CLR f\n"
                   "      .endm\n"
                   "      put 1\n"
                   "      put 300",
                   6, "operand 1 (f) of CLR is 300, must be 0..255 (in macro 'put' at main.asm:3)");
}

TEST(AsmMacro, DefinitionAndInvocationErrors) {
    // Each case gives a source, the line of its first error and a part of that message. Only the
    // first error is checked, so a case may produce further ones. A duplicate local label inside a
    // macro and a self-invoking macro are both reported at the outermost invocation line.
    const struct {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {".macro m a\nNOP\n.endm\nm 1, 2", 4, "macro 'm' takes 1 argument (a), got 2"},
        {".macro m\nNOP\n.endm\nm 1", 4, "macro 'm' takes 0 arguments, got 1"},
        {"NOP\n.macro m\nNOP", 2, ".macro 'm' without .endm"},
        {".macro ADDA x\n.endm", 1, "macro name 'ADDA' is an instruction mnemonic"},
        {".macro m\n.endm\n.macro M\n.endm", 3, "macro 'M' is already defined (at main.asm:1)"},
        {".macro m a, a\n.endm", 1, "macro parameter 'a' is listed twice"},
        {".macro m 1\n.endm", 1, "macro parameters must be plain names"},
        {".macro\n.endm", 1, ".macro needs a name"},
        {".macro m\n.macro n\n.endm", 2, "a macro cannot define another macro"},
        {".endm", 1, ".endm without .macro"},
        {".macro m\n.l: NOP\n.l: NOP\n.endm\nm", 5,
         "duplicate symbol '.l' (first defined at main.asm:5, in macro 'm' at main.asm:2)"},
        {".macro m\nm\n.endm\nm", 4, "macros nested more than 32 deep (does 'm' invoke itself?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const AssembleResult result = AssembleText(c.source);
        // An ASSERT inside the loop ends the whole test at the first case that produces no error.
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0].line, c.line) << ErrorsOf(result);
        EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos)
            << result.errors[0].message;
    }
}

TEST(AsmConditional, BranchesNestAndSkipWhatTheyDoNotTake) {
    // Only the .dw 2 branch is taken, since V == 2 holds and V > 5 does not. The unterminated
    // string on the skipped .dw 3 line raises no error. The nested .if/.else/.endif inside the
    // skipped branch must not close the outer .if; otherwise the last .endif would be unpaired and
    // the source would fail.
    EXPECT_EQ(WordsOf("V = 2\n"
                      ".if V == 2\n"
                      "  .if V > 5\n"
                      "    .dw 1\n"
                      "  .else\n"
                      "    .dw 2\n"
                      "  .endif\n"
                      ".else\n"
                      "  .dw 3 \"skipped lines are not even read\n"
                      "  .if 1\n"
                      "    .dw 4\n"
                      "  .else\n"
                      "    .dw 5\n"
                      "  .endif\n"
                      ".endif\n"
                      ".if 0\n"
                      ".dw 6\n"
                      ".endif"),
              (Words{2}));
}

TEST(AsmConditional, IfdefTestsSymbolsDefinedSoFar) {
    // B is defined as a label only after .ifdef B, so that test finds it undefined and takes the
    // .else. The result is words 1, 4 and 5.
    EXPECT_EQ(WordsOf("A = 1\n"
                      ".ifdef A\n.dw 1\n.endif\n"
                      ".ifndef A\n.dw 2\n.endif\n"
                      ".ifdef B\n.dw 3\n.else\n.dw 4\n.endif\n"
                      ".ifdef acc\n.dw 5\n.endif\n" // a register name counts
                      "B:"),
              (Words{1, 4, 5}));
    // .ifdef given a number instead of a name is an error.
    ExpectOneError(".ifdef 1\n.endif", 1, ".ifdef and .ifndef take one name");
}

TEST(AsmConditional, UnpairedDirectivesAreErrors) {
    const struct {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"NOP\n.if 1\nNOP", 2, ".if without .endif"},
        {".else", 1, ".else without .if"},
        {".endif", 1, ".endif without .if"},
        {".if 1\n.else\n.else\n.endif", 3, "second .else for the .if at line 1"},
        {".if later\n.endif\nlater:", 1, "undefined symbol 'later' (.if needs symbols defined"},
        {".if 1\n.endif 2", 2, ".endif takes no operands"},
        {".macro m\n.if 1\n.endm\nm", 4, ".if without .endif (in macro 'm' at main.asm:2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // ExpectOneError also demands that each source yields exactly one error.
        ExpectOneError(c.source, c.line, c.message);
    }
}

} // namespace
} // namespace tq580::asmtest
