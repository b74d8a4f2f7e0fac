// The disassembler's source form assembles back to the same image: over every row of both
// families, over data and words that are no instruction, over a branch into the middle of a
// two-word instruction, over the edges of pages and 64 K halves, over zero words at the end of
// the image, and with the names of a symbol file.

#include "asm/SourceForm.h"

#include "asm/AsmTestSupport.h"
#include "asm/Encoding.h"
#include "asm/Limits.h"
#include "model/InstructionSet.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

// One instruction of every row of a family, each operand in range wherever the row sits: the
// program is far smaller than a page, and the labels "top" and "bottom" are both in it.
std::string EveryRow(int family) {
    std::string source = ".family " + std::to_string(family) + "\ntop:\n";
    for (const InstructionDef& def : InstructionTable()) {
        if (!def.InFamily(family)) {
            continue;
        }
        source += "        " + std::string(def.mnemonic);
        const assembly::OperandList operands = assembly::OperandsOf(def);
        for (std::size_t s = 0; s < operands.count; ++s) {
            const std::string_view slot = operands.slots[s].name;
            std::string value = "bottom";
            if (slot == "f") {
                value = "0x41";
            } else if (slot == "r") {
                value = "3";
            } else if (slot == "k") {
                value = "0x5A";
            } else if (slot == "b") {
                value = "5";
            } else if (def.operands == Operands::LongTarget) {
                value = "0xFFFFF"; // outside the image: stays a number
            }
            source += (s == 0 ? " " : ", ") + value;
        }
        source += "\n";
    }
    return source + "bottom: NOP\n";
}

struct RoundTrip {
    const char* name;
    std::string source;
    int family;
    bool withSymbols;                   // name labels from the source's symbol file
    std::vector<std::string> textHolds; // lines the source form must contain
};

std::vector<RoundTrip> Cases() {
    return {
        {"every row of family 3",
         EveryRow(3),
         3,
         false,
         {"        .family 3", "        .model  RK7030"}},
        {"every row of family 1",
         EveryRow(1),
         1,
         false,
         {"        .family 1", "        MUL   0x41"}},
        {"data, words that are no instruction, a branch into a two-word instruction",
         R"(
        JMP   over
        .dw   0x0003, 0x0003          ; no instruction
msg:    .db   "Hi", 0
        .dw   0x5001                  ; a DJNZA's first word; its second word is a label
next:   NOP
over:   DJNZA FSR0, next
        JMP   over + 1                ; into the DJNZA's second word
        .dw   0x5001                  ; cut off by the end
)",
         3,
         false,
         {"        .dw 0x0003",
          "        .dw 0x5001    ; DJNZA FSR0, L_000006, entered at its second word",
          "L_000006:", "L_000008:", "        JMP   L_000008"}},
        {"gaps left to .org, the edges of a page and a 64 K half",
         R"(
        .org  0x1FFF
        JMP   0x0005                  ; the page of the JMP, not of the word after it
        .org  0xFFFE
        DJNZA FSR0, 0x10004           ; the half of the address after the branch
        LCALL 0x12345                 ; a long target outside the image
        .org  0x10004
        RET
)",
         3,
         false,
         {"L_000005:", "        .org    0x001FFF", "        JMP   L_000005",
          "        DJNZA FSR0, L_010004", "        LCALL 0x12345"}},
        // The last word gives the image its length: it is written out even in a run of zero
        // words, which is left to .org only before it.
        {"eight zero words at the end",
         "        JMP   0\n        .dw   0, 0, 0, 0, 0, 0, 0, 0\n",
         3,
         false,
         {"        NOP"}},
        {"a longer run of zero words at the end",
         "        JMP   0\n        .dw   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n",
         3,
         false,
         {"        .org    0x00000C", "        NOP"}},
        {"names of a symbol file",
         R"(
        JMP   main
        .org  0x20
main:   LDL   10
.loop:  DJNZF 0x40, .loop
        CALL  show
        JEQL  0, 0x28                 ; a target without a name, under show
        JMP   main.loop
show:   RET
        NOP
end:
)",
         3,
         true,
         {"main:", ".loop:", "        JMP   main", "        DJNZF 0x40, main.loop",
          "        CALL  show", "        JEQL  0x00, show.L_000028", ".L_000028:", "end:"}},
    };
}

TEST(SourceForm, AssemblesBackToTheSameImage) {
    for (const RoundTrip& c : Cases()) {
        SCOPED_TRACE(c.name);
        AssembleOptions options;
        options.family = 3;
        const AssembleResult first = AssembleText(c.source, {}, options);
        ASSERT_TRUE(first.Ok()) << ErrorsOf(first);

        SourceFormOptions form;
        form.family = c.family;
        if (c.withSymbols) {
            form.symbols = ParseSymbolFile(FormatSymbolFile(first.labels)).entries;
        }
        const std::string text = DisassembleSource(first.words, form);
        for (const std::string& line : c.textHolds) {
            EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in:\n" << text;
        }

        const AssembleResult second = AssembleText(text);
        ASSERT_TRUE(second.Ok()) << ErrorsOf(second) << text;
        EXPECT_EQ(second.words, first.words) << text;
        if (c.withSymbols) {
            for (const auto& [name, address] : first.labels) {
                EXPECT_EQ(second.labels.count(name), 1u) << name;
                EXPECT_EQ(second.labels.at(name), address) << name;
            }
        }
    }
}

TEST(SourceForm, AnImageFromAnOrigin) {
    const std::vector<std::uint16_t> words = {0xC005, 0x0000}; // JMP within page 1, NOP
    SourceFormOptions form;
    form.origin = 0x2000;
    const std::string text = DisassembleSource(words, form);
    EXPECT_NE(text.find("        .org    0x002000\n"), std::string::npos) << text;
    const AssembleResult back = AssembleText(text);
    ASSERT_TRUE(back.Ok()) << ErrorsOf(back);
    ASSERT_EQ(back.words.size(), 0x2002u);
    EXPECT_EQ(back.words[0x2000], 0xC005);
    EXPECT_EQ(back.words[0x2001], 0x0000);
}

// Targets at 0x10 (main), 0x11 (.loop), 0x16 (show) and 0x18; no label of its own.
constexpr char kTargets[] = R"(
        JMP   0x10
        .org  0x10
        LDL   10
        DJNZF 0x40, 0x11
        CALL  0x16
        JEQL  0, 0x18
        RET
        NOP
        NOP
)";

// A program that refers to 0x10 eighty times.
std::string EightyCalls() {
    std::string source = "        .org  0x10\n        RET\n";
    for (int i = 0; i < 80; ++i) {
        source += "        CALL  0x10\n";
    }
    return source;
}

// Symbol files written by hand or by another program: names the assembler refuses as labels,
// reads as something else, or that no source line can hold. Whatever the names, the source
// assembles back to the image; a name it can write is kept.
TEST(SourceForm, SymbolNamesTheAssemblerWouldNotTakeBack) {
    const std::size_t longest = assembly::kMaxLineBytes - 256;
    const std::string half(600'000, 'g');
    const struct {
        const char* name;
        std::vector<SymbolEntry> symbols;
        std::string source;         // kTargets when empty
        std::string keptLabel = {}; // a label line the source form must hold
    } cases[] = {
        {"a register name", {{0x16, "ACC"}}, {}},
        {"a register name in another case", {{0x16, "fsr0"}}, {}},
        {"a flag bit name", {{0x16, "C"}}, {}},
        {"a flag bit name as a global label of a local one", {{0x10, "Z"}, {0x11, "Z.loop"}}, {}},
        {"the label made up for another address", {{0x16, "L_000010"}}, {}},
        {"the local label made up for another address",
         {{0x16, "show"}, {0x17, "show.L_000018"}},
         {}},
        {"two dots", {{0x10, "a"}, {0x16, "a..b"}}, {}},
        {"a dot at the end", {{0x10, "a"}, {0x16, "a."}}, {}},
        {"a local part that starts with a digit", {{0x10, "a"}, {0x16, "a.9x"}}, {}},
        {"a digit first", {{0x16, "9lives"}}, {}},
        {"two words", {{0x16, "two words"}}, {}},
        {"an empty name", {{0x16, ""}}, {}},
        {"a name longer than a line", {{0x16, std::string(assembly::kMaxLineBytes, 'n')}}, {}},
        {"a global and a local label longer than a line together",
         {{0x10, half}, {0x16, half + "." + std::string(600'000, 'l')}},
         {}},
        {"a long name referred to eighty times",
         {{0x10, std::string(500'000, 'r')}},
         EightyCalls()},
        // Names the source form can write stay.
        {"the label made up for its own address", {{0x16, "L_000016"}}, {}, "L_000016:"},
        {"a mnemonic", {{0x16, "NOP"}}, {}, "NOP:"},
        {"the longest name a line holds, with made-up locals under it",
         {{0x10, std::string(longest, 'm')}},
         {},
         std::string(longest, 'm') + ":"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint16_t> words = WordsOf(c.source.empty() ? kTargets : c.source);
        SourceFormOptions form;
        form.symbols = c.symbols;
        const std::string text = DisassembleSource(words, form);
        const AssembleResult back = AssembleText(text);
        ASSERT_TRUE(back.Ok()) << ErrorsOf(back).substr(0, 2000);
        EXPECT_EQ(back.words, words);
        if (!c.keptLabel.empty()) {
            EXPECT_NE(text.find("\n" + c.keptLabel + "\n"), std::string::npos);
        }
    }
}

} // namespace
} // namespace tq580::asmtest
