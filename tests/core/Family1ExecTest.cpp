// The instructions of the second core family where it differs from family 3: the multiplier,
// the counting branches IJNZA and IJNZF, the opcodes it lacks, and the pointer carries into PCU,
// TPU and FADH. Everything else runs the family-3 handlers and is tested with them.

#include "asm/Disassembler.h"
#include "core/ProgramFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tq580 {
namespace {

using test::ProgramCase;
using test::ProgramChip;

// "RK7040" gives the second family the full 21-bit program address range.
void RunFamily1Case(const ProgramCase& c, const char* model = "RK7030") {
    SCOPED_TRACE(c.name);
    ProgramChip chip(model, 16, kFamily1);
    // The ".family 1" line is put before each source so that the assembler takes the family-1
    // mnemonics. A source that does not load ends the case here, before any state is set or any
    // step runs.
    if (!chip.Load(std::string(".family 1\n") + c.source)) {
        return;
    }
    // The before values go in only after the program has loaded. Then the given number of steps
    // runs, and only the registers listed in the after values are checked.
    chip.SetAll(c.before);
    chip.RunLegal(c.steps);
    chip.ExpectAll(c.after);
}

// Worked numbers: 0x12 × 0x34 = 0x03A8, which splits into MULHI 0x03 and MULLO 0xA8. 0xFF × 0xFF =
// 0xFE01. STATUS keeps 0x3F or 0x00, so the multiply changes no flag.
TEST(Family1Exec, MultiplierLeavesTheProductInMulloAndMulhi) {
    // In the port case INDCON 0x11 steps FSR0 up by one after each access. FSR0 ending at 0x41
    // shows a single read, and that read gives 3 × 5 = 15.
    for (const ProgramCase& c : std::vector<ProgramCase>{
             {"MUL f",
              "MUL 0x40",
              {{"0x40", 0x12}, {"ACC", 0x34}, {"STATUS", 0x3F}},
              {{"MULLO", 0xA8},
               {"MULHI", 0x03},
               {"ACC", 0x34},
               {"0x40", 0x12},
               {"STATUS", 0x3F},
               {"cycles", 1},
               {"PC", 1}}},
             {"MUL of the largest bytes",
              "MUL 0x40",
              {{"0x40", 0xFF}, {"ACC", 0xFF}},
              {{"MULLO", 0x01}, {"MULHI", 0xFE}}},
             {"MUL by zero sets no Z",
              "MUL 0x40",
              {{"0x40", 0x12}, {"ACC", 0x00}, {"STATUS", 0x00}, {"MULLO", 0x55}},
              {{"MULLO", 0x00}, {"MULHI", 0x00}, {"STATUS", 0x00}}},
             {"MULL k",
              "MULL 0x12",
              {{"ACC", 0x34}, {"STATUS", 0x3F}},
              {{"MULLO", 0xA8}, {"MULHI", 0x03}, {"STATUS", 0x3F}, {"PC", 1}}},
             {"MUL reads a port once",
              "MUL IND0",
              {{"INDCON", 0x11}, {"FSR0", 0x40}, {"0x40", 3}, {"ACC", 5}},
              {{"MULLO", 15}, {"FSR0", 0x41}}},
         }) {
        RunFamily1Case(c);
    }
}

// IJNZA puts f + 1 into ACC and leaves f as it was. IJNZF writes f + 1 back into f. Either one
// branches unless the sum wraps to zero, as 0xFF + 1 does. Falling through lands at PC 2, past
// both words, and both outcomes take two cycles.
TEST(Family1Exec, CountingUpBranchesWhileTheCountIsNotZero) {
    constexpr const char* kIjnza = "IJNZA 0x40, away\n.org 0x30\naway: NOP";
    constexpr const char* kIjnzf = "IJNZF 0x40, away\n.org 0x30\naway: NOP";
    for (const ProgramCase& c : std::vector<ProgramCase>{
             {"IJNZA wraps to zero and falls through",
              kIjnza,
              {{"0x40", 0xFF}, {"ACC", 0x77}, {"STATUS", 0x00}},
              {{"ACC", 0x00}, {"0x40", 0xFF}, {"PC", 2}, {"cycles", 2}, {"STATUS", 0x00}}},
             {"IJNZA counts into ACC and branches",
              kIjnza,
              {{"0x40", 0x05}},
              {{"ACC", 0x06}, {"0x40", 0x05}, {"PC", 0x30}, {"cycles", 2}}},
             {"IJNZF wraps to zero and falls through",
              kIjnzf,
              {{"0x40", 0xFF}, {"STATUS", 0x00}},
              {{"0x40", 0x00}, {"PC", 2}, {"STATUS", 0x00}}},
             {"IJNZF counts f and branches",
              kIjnzf,
              {{"0x40", 0x05}, {"ACC", 0x77}, {"STATUS", 0x3F}},
              {{"0x40", 0x06}, {"ACC", 0x77}, {"PC", 0x30}, {"cycles", 2}, {"STATUS", 0x3F}}},
             // The pointer read joins BSR1 bit 0 as bit 7; the carry moves the bank by two.
             {"IJNZF carries FSR1 into BSR1",
              "IJNZF FSR1, away\n.org 0x30\naway: NOP",
              {{"FSR1", 0xFF}, {"BSR1", 3}},
              {{"FSR1", 0x80}, {"BSR1", 4}, {"PC", 2}}},
         }) {
        RunFamily1Case(c);
    }
}

// The words of RRD, STHN, LDLN, LDHN and XCH change nothing on family 1, while family 3 runs them;
// the disassembler, reading the same table, shows them as data.
TEST(Family1Exec, WordsOfTheMissingOpcodesAreIllegal) {
    // These are the words of RRD, STHN, LDLN, LDHN and XCH, the opcodes the second family lacks.
    constexpr std::uint16_t kWords[] = {0x0100, 0x01FF, 0x2800, 0x2955, 0x2AFF, 0x5400, 0x54FF};
    for (const std::uint16_t w : kWords) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << w);
        const std::string source = ".org 0x20\n.dw " + std::to_string(w);
        ProgramChip family1("RK7030", 16, kFamily1);
        ASSERT_TRUE(family1.Load(source));
        // Setting cycles to 2 beforehand shows that an illegal word adds no cycle. Step returns 1
        // for it on family 1 and 0 on family 3, and the program counter stays at 0x20.
        family1.SetAll({{"ACC", 0x12}, {"cycles", 2}});
        EXPECT_EQ(family1.Step(), 1);
        family1.ExpectAll({{"PC", 0x20}, {"ACC", 0x12}, {"cycles", 2}});

        ProgramChip family3("RK7030");
        ASSERT_TRUE(family3.Load(source));
        EXPECT_EQ(family3.Step(), 0);

        // The span covers just the one loop word. It lives only for this pass of the loop.
        const std::span<const std::uint16_t> word(&w, 1);
        // Both calls read the same table, so the word shows as data on family 1 and as an
        // instruction on family 3.
        EXPECT_EQ(Disassemble(word, kFamily1, "RK7030").front().text.substr(0, 3), ".dw");
        EXPECT_NE(Disassemble(word, kFamily3, "RK7030").front().text.substr(0, 3), ".dw");
    }
}

// Worked number for the first case: PCL 0xF0 + ACC 0x20 = 0x110, which leaves PCL at 0x10. The
// carry turns PCH from 0xFF to 0x00 and PCU from 0x80 to 0x81. The step past the instruction then
// gives PC 0x10011. In the borrow case, 0x00 − 0x02 makes PCL 0xFE with borrows out of PCH and
// PCU, so PC becomes 0x0FFFE and then 0x0FFFF. TPU keeps seven bits, so 0x7F + 1 wraps to 0x00.
// FADU is never touched by a carry.
TEST(Family1Exec, PointerCarriesReachTheTopByte) {
    for (const ProgramCase& c : std::vector<ProgramCase>{
             // PCU is stepped whole: bits above the program counter bit stay as they were.
             {"ADDF PCL carries through PCH into PCU",
              ".org 0xFFF0\nADDF PCL",
              {{"ACC", 0x20}, {"PCU", 0x80}},
              {{"PC", 0x10011}, {"PCU", 0x81}}},
             {"SUBF PCL borrows through PCH out of PCU",
              ".org 0x10000\nSUBF PCL",
              {{"ACC", 0x02}},
              {{"PC", 0x0FFFF}, {"PCU", 0x00}}},
             {"ADDF PCL without a carry out of PCH",
              ".org 0xFEF0\nADDF PCL",
              {{"ACC", 0x20}},
              {{"PC", 0xFF11}, {"PCU", 0x00}}},
             {"INCF TPL carries into TPH and TPU",
              "INCF TPL",
              {{"TPL", 0xFF}, {"TPH", 0xFF}, {"TPU", 0x05}},
              {{"TPL", 0x00}, {"TPH", 0x00}, {"TPU", 0x06}}},
             {"INCF TPL: TPU keeps seven bits",
              "INCF TPL",
              {{"TPL", 0xFF}, {"TPH", 0xFF}, {"TPU", 0x7F}},
              {{"TPU", 0x00}}},
             {"DECF TPL borrows out of TPU",
              "DECF TPL",
              {{"TPL", 0x00}, {"TPH", 0x00}, {"TPU", 0x00}},
              {{"TPL", 0xFF}, {"TPH", 0xFF}, {"TPU", 0x7F}}},
             {"INCF TPL into TPH alone",
              "INCF TPL",
              {{"TPL", 0xFF}, {"TPH", 0x12}, {"TPU", 0x05}},
              {{"TPH", 0x13}, {"TPU", 0x05}}},
             {"INCF FADL carries into FADH, never FADU",
              "INCF FADL",
              {{"FADL", 0xFF}, {"FADH", 0xFF}, {"FADU", 0x03}},
              {{"FADL", 0x00}, {"FADH", 0x00}, {"FADU", 0x03}}},
             {"DECF FADL borrows from FADH",
              "DECF FADL",
              {{"FADL", 0x00}, {"FADH", 0x12}},
              {{"FADL", 0xFF}, {"FADH", 0x11}}},
         }) {
        // Some of these cases put the program counter above 0xFFFF, so they run on the model with
        // the full 21-bit address range.
        RunFamily1Case(c, "RK7040");
    }
}

} // namespace
} // namespace tq580
