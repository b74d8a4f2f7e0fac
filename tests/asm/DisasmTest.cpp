// The disassembler's text, and the property that its text assembles back to the same words:
// over a program that uses every row of the family-3 table in every operand form, and over
// every legal first word of each family.

#include "asm/AsmTestSupport.h"
#include "asm/Disassembler.h"
#include "asm/Encoding.h"
#include "model/InstructionSet.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

using Words = std::vector<std::uint16_t>;

std::string Texts(const std::vector<DisasmLine>& lines) {
    std::string text;
    for (const DisasmLine& line : lines) {
        text += line.text + "\n";
    }
    return text;
}

TEST(Disasm, InstructionText) {
    const struct {
        Words words;
        std::uint32_t origin;
        const char* model;
        const char* text;
    } cases[] = {
        {{0x0000}, 0, "RK7030", "NOP"},
        {{0x2BFE}, 0, "RK7030", "RET"},
        {{0x200A}, 0, "RK7030", "MOVA  ACC"},  // a register by name
        {{0x2040}, 0, "RK7030", "MOVA  0x40"}, // above the SFR limit: hex
        {{0x2036}, 0, "RK7030", "MOVA  0x36"}, // an SFR without a name: hex
        {{0x2410}, 0, "RK7030", "CLR   P0"},
        {{0x2410}, 0, "RK7040", "CLR   IND2"}, // names follow the model
        {{0x4E05}, 0, "RK7030", "LDL   0x05"},
        {{0x620F, 0x000C}, 0, "RK7030", "JBS   STATUS, 2, 0x000C"},
        {{0x810A}, 0, "RK7030", "MOVFR ACC, FSR0"},
        {{0xA380}, 0, "RK7030", "MOVRF IND1, 0x80"},
        {{0x0031, 0x2345}, 0, "RK7030", "LCALL 0x12345"},
        {{0x3FFF}, 0, "RK7030", "SCALL 0x0FFF"},
        {{0xC005}, 0x2000, "RK7030", "JMP   0x2005"},                // within the page of the JMP
        {{0x5001, 0x0004}, 0xFFFE, "RK7030", "DJNZA FSR0, 0x10004"}, // half after the branch
        {{0x0003}, 0, "RK7030", ".dw 0x0003"},                       // no instruction
        {{0x5001}, 0, "RK7030", ".dw 0x5001"},                       // second word missing
    };
    for (const auto& c : cases) {
        const std::vector<DisasmLine> lines = Disassemble(c.words, 3, c.model, c.origin);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].text, c.text);
    }
}

TEST(Disasm, LinesShowAddressAndWords) {
    const std::vector<DisasmLine> lines = Disassemble(Words{0x620F, 0x000C, 0x4E05}, 3, "RK7030");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(FormatDisasmLine(lines[0]), "000000  620F 000C  JBS   STATUS, 2, 0x000C");
    EXPECT_EQ(FormatDisasmLine(lines[1]), "000002  4E05       LDL   0x05");
}

// Operand texts to try for each kind of operand slot; the targets stay in range at any address
// of a program smaller than 8 K words.
std::vector<std::string> Candidates(std::string_view slot, Operands form) {
    if (slot == "f") {
        return {"0", "0x7F", "255", "ACC"};
    }
    if (slot == "r") {
        return {"0", "31", "STATUS"};
    }
    if (slot == "k") {
        return {"-128", "0", "0x5A", "255"};
    }
    if (slot == "b") {
        return {"0", "7", "Z"};
    }
    switch (form) {
    case Operands::LongTarget:
        return {"0", "0xFFFFF", "top"};
    case Operands::ShortTarget:
        return {"0", "0xFFF", "top"};
    default:
        return {"$", "top", "bottom"};
    }
}

TEST(Disasm, EveryRowAndFormRoundTrips) {
    std::string source = "top:\n";
    std::vector<std::pair<std::uint32_t, Op>> emitted; // address and row of each instruction
    std::uint32_t address = 0;
    for (const InstructionDef& def : InstructionTable()) {
        if (!def.InFamily(3)) {
            continue;
        }
        std::vector<std::vector<std::string>> slots;
        const assembly::OperandList operands = assembly::OperandsOf(def);
        const std::size_t count = operands.count;
        for (const assembly::OperandSlot& slot : operands.Slots()) {
            slots.push_back(Candidates(slot.name, def.operands));
        }
        std::size_t variants = 1;
        for (const auto& candidates : slots) {
            variants = std::max(variants, candidates.size());
        }
        for (std::size_t v = 0; v < variants; ++v) {
            source += "    " + std::string(def.mnemonic);
            for (std::size_t s = 0; s < count; ++s) {
                source += (s == 0 ? " " : ", ") + slots[s][v % slots[s].size()];
            }
            source += "\n";
            emitted.emplace_back(address, def.op);
            address += def.words;
        }
    }
    source += "bottom: NOP\n";

    const AssembleResult first = AssembleText(source);
    ASSERT_TRUE(first.Ok()) << ErrorsOf(first);
    for (const auto& [at, op] : emitted) {
        EXPECT_EQ(DecodeTable(3)[first.words[at]], op) << "at " << at;
    }

    const std::vector<DisasmLine> lines = Disassemble(first.words, 3, "RK7030");
    EXPECT_EQ(lines.size(), emitted.size() + 1); // and the final NOP
    const AssembleResult second = AssembleText(Texts(lines));
    ASSERT_TRUE(second.Ok()) << ErrorsOf(second);
    EXPECT_EQ(second.words, first.words);
}

class DisasmAllWords : public ::testing::TestWithParam<int> {};

TEST_P(DisasmAllWords, EveryLegalFirstWordRoundTrips) {
    const int family = GetParam();
    constexpr std::uint16_t kSecondWord = 0xA55A;
    Words image;
    std::size_t instructions = 0;
    for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
        const InstructionDef* def = FindInstruction(DecodeTable(family)[w], family);
        if (def == nullptr) {
            continue;
        }
        image.push_back(static_cast<std::uint16_t>(w));
        if (def->words == 2) {
            image.push_back(kSecondWord);
        }
        ++instructions;
    }
    ASSERT_GT(image.size(), 0x10000u); // the program crosses into the second 64 K half

    const std::vector<DisasmLine> lines = Disassemble(image, family, "RK7030");
    ASSERT_EQ(lines.size(), instructions);
    const AssembleResult result =
        AssembleText(".family " + std::to_string(family) + "\n" + Texts(lines));
    ASSERT_TRUE(result.Ok()) << result.errors.size()
                             << " errors, first: " << result.errors.front().ToString();
    EXPECT_EQ(result.words, image);
}

INSTANTIATE_TEST_SUITE_P(DisasmFamilies, DisasmAllWords, ::testing::Values(3, 1));

} // namespace
} // namespace tq580::asmtest
