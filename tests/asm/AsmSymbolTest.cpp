// Labels and constants: forward references, local labels and their scopes, duplicates, names
// that belong to the model, and constants that wait for labels.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

TEST(AsmSymbols, ForwardReferencesResolve) {
    // end is only defined later, at address 3: JMP takes word 0 and DJNZA words 1 to 2. Both the
    // JMP (0xC003) and the DJNZA's second word take that address.
    EXPECT_EQ(WordsOf("      JMP end\n"
                      "      DJNZA 1, end\n"
                      "end:  RET"),
              (std::vector<std::uint16_t>{0xC003, 0x5001, 0x0003, 0x2BFE}));
}

TEST(AsmSymbols, LocalLabelsBelongToTheLastGlobalLabel) {
    // A .name label is stored under the last global label before it, as first.loop (1) and
    // second.loop (3). The full dotted name reaches it from anywhere. .end follows second and sits
    // at 5, so .dw second.end gives 5.
    const AssembleResult result = AssembleText("first:  NOP\n"
                                               ".loop:  JMP .loop\n"
                                               "second: NOP\n"
                                               ".loop:  JMP .loop\n"
                                               "        JMP first.loop\n"
                                               ".end:   .dw second.end");
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    EXPECT_EQ(result.words,
              (std::vector<std::uint16_t>{0x0000, 0xC001, 0x0000, 0xC003, 0xC001, 0x0005}));
    EXPECT_EQ(result.symbols.at("first.loop"), 1);
    EXPECT_EQ(result.symbols.at("second.loop"), 3);
}

TEST(AsmSymbols, ConstantsInEveryForm) {
    // LATE uses end, which comes three lines later. LDL LATE is one word at 0, so end is 1 and
    // LATE = 0, which both LDL (0x4E00) and the final .dw receive. C3 = 1 + 2 = 3.
    const AssembleResult result = AssembleText(".equ A, 1\n"
                                               "B .equ A + 1\n"
                                               "C3 = A + B\n"
                                               "LATE = end - 1    ; waits for the label\n"
                                               "      LDL LATE\n"
                                               "end:  .dw C3, LATE");
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    EXPECT_EQ(result.symbols.at("B"), 2);
    EXPECT_EQ(result.symbols.at("C3"), 3);
    EXPECT_EQ(result.symbols.at("LATE"), 0);
    EXPECT_EQ(result.words, (std::vector<std::uint16_t>{0x4E00, 3, 0}));
}

TEST(AsmSymbols, DefinitionErrors) {
    // Duplicates are reported at the second definition, with the first one's place. Constants and
    // labels share one set of names. A local label is checked under its full name g.l. Register
    // and STATUS flag names of the model cannot be defined. A dotted name cannot be defined
    // directly.
    ExpectOneError("a: NOP\na: NOP", 2, "duplicate symbol 'a' (first defined at main.asm:1)");
    ExpectOneError("x = 1\nx: NOP", 2, "duplicate symbol 'x'");
    ExpectOneError("g: \n.l: NOP\n.l: NOP", 3, "duplicate symbol 'g.l'");
    ExpectOneError("acc: NOP", 1, "cannot define 'acc': 'acc' is a register name of RK7030");
    ExpectOneError("Z = 3", 1, "'Z' is a STATUS flag bit name");
    ExpectOneError("a.b: NOP", 1, "cannot define 'a.b'");
    ExpectOneError(".equ X", 1, ".equ takes a name and a value");
    ExpectOneError("X =", 1, "missing value for 'X'");
    ExpectOneError("A = nowhere + 1\nNOP", 1, "undefined symbol 'nowhere'");
}

TEST(AsmSymbols, ConstantsInACycleHaveNoValue) {
    const AssembleResult result = AssembleText("a = b\nb = a\n.dw a");
    ASSERT_EQ(result.errors.size(), 3u) << ErrorsOf(result);
    EXPECT_EQ(result.errors[0].ToString(),
              "main.asm:1: error: symbol 'a' is defined in terms of itself");
    EXPECT_EQ(result.errors[1].ToString(),
              "main.asm:2: error: symbol 'a' has no value (see its definition)");
    EXPECT_EQ(result.errors[2].line, 3);
}

TEST(AsmSymbols, RegisterNamesFollowTheModel) {
    // RK7040 has a third indirect register at 16, where RK7030 has port P0.
    EXPECT_EQ(WordsOf(".model rk7040\nCLR IND2\nCLR P0"),
              (std::vector<std::uint16_t>{0x2410, 0x2431}));
    ExpectOneError("CLR IND2", 1, "undefined symbol 'IND2'");
    ExpectOneError(".model RK9999", 1, "unknown model 'RK9999' (known: RK7040, RK7021");
    ExpectOneError(".family 2", 1, "family must be 1 or 3, not 2");

    AssembleOptions options;
    // The model can also be set through AssembleOptions instead of a .model line.
    options.model = "RK7050";
    const AssembleResult result = AssembleText("CLR SYSCON", {}, options);
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    EXPECT_EQ(result.words, (std::vector<std::uint16_t>{0x2431})); // SYSCON is 49 on RK7050
}

TEST(AsmSymbols, StatementSyntaxErrors) {
    // A label that starts with a digit is not taken as a label.
    ExpectOneError("NOP\n.bogus 1", 2, "unknown directive '.bogus'");
    ExpectOneError("5: NOP", 1, "expected an instruction, a directive or a label, found '5'");
}

} // namespace
} // namespace tq580::asmtest
