// Encoding of every operand form, with the bounds of each operand.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

// Each case places one instruction at `address` through a .org line. The expected words therefore
// start at that index, after `address` zero words of gap.
struct EncodingCase {
    const char* source; // one instruction
    std::uint32_t address;
    std::vector<std::uint16_t> words;
};

// Lets gtest name a failing parameter by its source text and address.
void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.source << " @" << c.address;
}

class AsmEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(AsmEncoding, EncodesAtItsAddress) {
    const EncodingCase& c = GetParam();
    const AssembleResult result =
        AssembleText(".org " + std::to_string(c.address) + "\n" + c.source);
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    // The output holds the zero gap plus the instruction. For example, a two-word case at 0xFFFE
    // gives 0x10000 words. Checking the size first keeps the slice below inside the vector.
    ASSERT_EQ(result.words.size(), c.address + c.words.size());
    const std::vector<std::uint16_t> words(result.words.begin() + c.address, result.words.end());
    EXPECT_EQ(words, c.words);
}

// JEQ at 0xFFFE is two words, so the next address is 0x10000, in the upper half, and the target
// 0x10000 encodes as 0x0000. At 0xFFFD the next address is 0xFFFF, so 0xFFFF stays in the lower
// half. The page of JMP is the one holding the instruction itself. JMP at 0x3FFF reaches 0x2000
// and keeps only its low 13 bits, so it encodes as 0xC000. Long targets put bits 16..19 in the
// first word: 0xFFFFF gives 0x0020 | 0xF.
INSTANTIATE_TEST_SUITE_P(
    AsmForms, AsmEncoding,
    ::testing::Values(
        // None: the whole word.
        EncodingCase{"nop", 0, {0x0000}}, EncodingCase{"SETSB", 0, {0x0001}},
        EncodingCase{"HALT", 0, {0x0002}}, EncodingCase{"RET", 0, {0x2BFE}},
        EncodingCase{"RETI", 0, {0x2BFF}},
        // Register: base | f, by number or by the model's register name.
        EncodingCase{"ADDA 0x12", 0, {0x1012}}, EncodingCase{"CLR 255", 0, {0x24FF}},
        EncodingCase{"mova acc", 0, {0x200A}}, EncodingCase{"TST Status", 0, {0x250F}},
        EncodingCase{"INCF P0", 0, {0x1D10}},
        // Literal: base | (k & 0xFF), k from -128 to 255.
        EncodingCase{"LDL 255", 0, {0x4EFF}}, EncodingCase{"LDL -128", 0, {0x4E80}},
        EncodingCase{"ANDL -1", 0, {0x45FF}}, EncodingCase{"XORL 'A'", 0, {0x4641}},
        // Register and literal branches: w2 = target & 0xFFFF.
        EncodingCase{"DJNZA 5, 0x1234", 0, {0x5005, 0x1234}},
        EncodingCase{"JGEL 0x80, 0", 0, {0x4780, 0x0000}},
        EncodingCase{"JEQ ACC, 0x1FFFF", 0x10000, {0x570A, 0xFFFF}},
        // The half is that of the address after the instruction.
        EncodingCase{"JEQ 1, 0x10000", 0xFFFE, {0x5701, 0x0000}},
        EncodingCase{"JEQ 1, 0xFFFF", 0xFFFD, {0x5701, 0xFFFF}},
        // Bit and bit branch: base | b << 8 | f.
        EncodingCase{"BSET 0x20, 7", 0, {0x7720}}, EncodingCase{"BCLR 0, 0", 0, {0x6800}},
        EncodingCase{"JBC STATUS, C, 0x10", 0, {0x580F, 0x0010}},
        EncodingCase{"JBS STATUS, Z, 0", 0, {0x620F, 0x0000}},
        // Long moves, source first: base | r << 8 | f.
        EncodingCase{"MOVFR 0x80, 31", 0, {0x9F80}}, EncodingCase{"MOVRF 2, 0xFF", 0, {0xA2FF}},
        // Long targets: bits 16..19 in the first word.
        EncodingCase{"LJMP 0xFFFFF", 0, {0x002F, 0xFFFF}},
        EncodingCase{"LCALL 0x12345", 0, {0x0031, 0x2345}},
        // Short and page targets.
        EncodingCase{"SCALL 0xFFF", 0, {0x3FFF}}, EncodingCase{"SCALL 0", 0, {0x3000}},
        EncodingCase{"JMP 0x1FFF", 0, {0xDFFF}}, EncodingCase{"CALL 0x3FFF", 0x2000, {0xFFFF}},
        EncodingCase{"JMP 0x2000", 0x3FFF, {0xC000}}));

// The MUL case shows that the default family rejects instructions that family 1 accepts. The JMP
// case shows that the 13-bit page of address 1 ends at 0x1FFF.
TEST(AsmEncodingErrors, NameTheOperandAndItsRange) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"ADDA 256", "operand 1 (f) of ADDA is 256, must be 0..255"},
        {"ADDA -1", "operand 1 (f) of ADDA is -1, must be 0..255"},
        {"BSET 0, 8", "operand 2 (b) of BSET is 8, must be 0..7"},
        {"JBS 0, 8, 0", "operand 2 (b) of JBS is 8, must be 0..7"},
        {"MOVFR 0, 32", "operand 2 (r) of MOVFR is 32, must be 0..31"},
        {"MOVRF 32, 0", "operand 1 (r) of MOVRF is 32, must be 0..31"},
        {"LDL -129", "operand 1 (k) of LDL is -129, must be -128..255"},
        {"JEQL 256, 0", "operand 1 (k) of JEQL is 256, must be -128..255"},
        {"SCALL 0x1000", "SCALL target 0x1000 is above 0xFFF"},
        {"LJMP 0x100000", "LJMP target 0x100000 is not in 0x0..0xFFFFF"},
        {"JMP 0x2000", "jump outside the page: JMP at 0x0001 reaches 0x0000..0x1FFF, not 0x2000"},
        {"JEQ 1, 0x10000", "branch target 0x10000 is outside the 64K half of the next instruction "
                           "(0x00000..0x0FFFF)"},
        {"ADDA", "ADDA takes 1 operand (f), got 0"},
        {"NOP 1", "NOP takes no operands, got 1"},
        {"JBC 1, 2", "JBC takes 3 operands (f, b, target), got 2"},
        {"JBC 1, , 2", "operand 2 (b) of JBC is missing"},
        {"FOO 1", "unknown mnemonic 'FOO'"},
        {"MUL 1", "MUL is not an instruction of family 3"},
        {"ADDA nowhere", "undefined symbol 'nowhere'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Line 2: the instruction follows a NOP, so that a jump sits at address 1.
        ExpectOneError(std::string("NOP\n") + c.source, 2, c.message);
    }
}

// JEQ at 0xFFFE has its next instruction at 0x10000, so 0xFFFF falls outside that half. JBS at
// 0x1FFFE is two words, and the expected message names the half 0x00000..0x0FFFF, the same half as
// for address zero.
TEST(AsmEncodingErrors, PageAndHalfFollowTheInstructionsAddress) {
    ExpectOneError(".org 0x2000\nCALL 0x1FFF", 2, "jump outside the page");
    ExpectOneError(".org 0xFFFE\nJEQ 1, 0xFFFF", 2, "(0x10000..0x1FFFF)");
    ExpectOneError(".org 0x1FFFE\nJBS 1, 1, 0x1FFFF", 2, "(0x00000..0x0FFFF)");
}

// MUL 5, IJNZA ACC with its second word, and MULL 3 encode to the four words listed, and STLN is
// refused in this family.
TEST(AsmFamilyEncoding, FamilyOneHasItsOwnRows) {
    EXPECT_EQ(WordsOf(".family 1\nMUL 5\nIJNZA ACC, 0\nMULL 3"),
              (std::vector<std::uint16_t>{0x2605, 0x520A, 0x0000, 0x4F03}));
    ExpectOneError(".family 1\nSTLN 1", 2, "STLN is not an instruction of family 1");
}

} // namespace
} // namespace tq580::asmtest
