// Program flow of the family-3 core: decoding and illegal words, the special words, jumps,
// calls and returns, the repeat instruction, the conditional branches, and how many cycles each
// form takes and where it leaves the program counter.

#include "core/ProgramFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tq580 {
namespace {

using test::ProgramCase;
using test::ProgramChip;
using test::RunCase;
using test::Value;

// The test parameter is a model name; each test runs once for every model that the instantiation
// at the end of the file lists.
class ExecFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    // Compares the text of the model name, so it does not depend on where the parameter string is
    // stored.
    bool Is(const char* model) const { return std::string(GetParam()) == model; }
};

// The top-level decoding rules, written out: true for a word that no rule takes.
bool IllegalByDecodingRules(std::uint16_t w) {
    // The high byte selects among the byte-operand opcodes; the lower bits matter only for the
    // narrower rules below.
    const unsigned h = w >> 8u;
    // These words are checked first because high bytes 0x00 and 0x2B would otherwise fail the
    // byte-operand rule and count as illegal.
    if (w <= 0x0002 || w == 0x2BFE || w == 0x2BFF) {
        return false; // special words, RET, RETI
    }
    // A shift of 4 giving 2 or 3 covers 0x0020..0x002F and 0x0030..0x003F.
    if ((w >> 4u) == 2 || (w >> 4u) == 3) {
        return false; // LJMP, LCALL
    }
    // High bytes 0x2B..0x2E and 0x30..0x3F have no byte-operand handler, so those words only
    // become legal through the table-read or SCALL rules below; 0x2B has neither, so
    // 0x2B00..0x2BFD stay illegal.
    const bool noOwnHandler = (h >= 0x2B && h <= 0x2E) || (h >= 0x30 && h <= 0x3F);
    if (h >= 0x01 && h <= 0x57 && !noOwnHandler) {
        return false; // byte-operand opcodes
    }
    if ((w & 0xFC00u) == 0x2C00) {
        return false; // table reads
    }
    // A shift of 11 giving 11..15 covers 0x5800..0x7FFF.
    if ((w >> 11u) >= 11 && (w >> 11u) <= 15) {
        return false; // bit instructions
    }
    if ((w & 0xF000u) == 0x3000) {
        return false; // SCALL
    }
    // Only words from 0x8000 up, whose top three bits are 4..7, are legal here. For example,
    // 0x0040 has high byte 0 and matches no earlier rule; its shift of 13 gives 0, so it is
    // illegal.
    return (w >> 13u) < 4; // MOVFR, MOVRF, JMP, CALL
}

// Everything an illegal word must leave alone.
struct Snapshot {
    // Holds the kCells raw registers followed by the window registers, so a change in either part
    // breaks equality.
    std::vector<int> regs;
    // Common RAM followed by all kBankedCells of banked RAM.
    std::vector<int> ram;
    std::uint32_t pc = 0;
    int instrCycles = 0;
    int repeatCount = 0;
    int repeatStart = 0;
    RunState runState = RunState::MainClock;

    explicit Snapshot(const CCpu& cpu) : pc(cpu.GetPC()) {
        for (unsigned r = 0; r < CSFRRam::kCells; ++r) {
            regs.push_back(cpu.sfr.RawReg(r));
        }
        for (unsigned i = 0; i < CSFRRam::kWindowCells; ++i) {
            regs.push_back(cpu.sfr.windowRegs[i]);
        }
        ram.assign(cpu.commonRam.begin(), cpu.commonRam.end());
        ram.insert(ram.end(), cpu.bankedRam.get(), cpu.bankedRam.get() + CCpu::kBankedCells);
        instrCycles = cpu.instrCycles;
        repeatCount = cpu.repeatCount;
        repeatStart = cpu.repeatStart;
        runState = cpu.runState;
    }
    // The defaulted comparison checks every field, so an illegal word that moved the PC, the cycle
    // count, the repeat state or the run state fails the test just as a register write would.
    bool operator==(const Snapshot&) const = default;
};

// Every word: legal ones run and return 0, illegal ones return 1 and change nothing.
TEST_P(ExecFlowTest, EveryWordDecodesByTheRules) {
    ProgramChip chip(GetParam());
    CCpu& cpu = *chip.cpu;
    int illegal = 0;
    // The counter is 32 bits wide, because a 16-bit counter would wrap after 0xFFFF and the loop
    // would never end.
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
        const auto w = static_cast<std::uint16_t>(word);
        // The second word 0x0300 gives two-word forms a defined operand, so a jump or call always
        // lands in the same place.
        const std::uint16_t words[] = {w, 0x0300};
        cpu.WriteProgram(words, 0x0200);
        cpu.SetPC(0x0200);
        cpu.sfr.WriteReg(cpu.Map().sp, 0x80);
        // The repeat state and the cycle count are reset every round, so a REP or a long form
        // tested earlier cannot affect this word. The value 7 is not a cycle count any form takes,
        // which makes an untouched count visible.
        cpu.repeatCount = 0;
        cpu.repeatStart = 0;
        cpu.instrCycles = 7;
        cpu.sfr.SetGIE(0); // no interrupt entry before the fetch
        const bool expectIllegal = IllegalByDecodingRules(w);
        if (!expectIllegal) {
            ASSERT_EQ(cpu.ExecuteFamily3(), 0) << "word 0x" << std::hex << word;
            continue;
        }
        ++illegal;
        // Taken only for illegal words, right before execution; the snapshot must still match
        // afterwards.
        const Snapshot before(cpu);
        ASSERT_EQ(cpu.ExecuteFamily3(), 1) << "word 0x" << std::hex << word;
        ASSERT_TRUE(Snapshot(cpu) == before) << "illegal word 0x" << std::hex << word;
    }
    // 0x0003..0x001F, 0x0040..0x00FF and 0x2B00..0x2BFD.
    EXPECT_EQ(illegal, 29 + 192 + 254);
}

// The words around the opcodes without handlers fall through to the later rules.
TEST_P(ExecFlowTest, FallThroughWords) {
    struct Row {
        std::uint16_t w;
        int result;
        std::uint32_t pc;
        int cycles;
    };
    const Row rows[] = {
        {0x0000, 0, 0x0201, 1},                                                 // NOP
        {0x0001, 0, 0x0201, 1},                                                 // SETSB
        {0x0002, 0, 0x0201, 1},                                                 // HALT
        {0x0003, 1, 0x0200, 7}, {0x001F, 1, 0x0200, 7}, {0x0020, 0, 0x0345, 2}, // LJMP
        {0x0030, 0, 0x0345, 2},                                                 // LCALL
        {0x0040, 1, 0x0200, 7}, {0x00FF, 1, 0x0200, 7}, {0x2B00, 1, 0x0200, 7},
        {0x2B7F, 1, 0x0200, 7}, {0x2BFD, 1, 0x0200, 7}, {0x2BFE, 0, 0x0456, 1}, // RET
        {0x2BFF, 0, 0x0456, 1},                                                 // RETI
        {0x2C00, 0, 0x0201, 2},                                                 // TBRD
        {0x2C60, 0, 0x0201, 2}, {0x2D60, 0, 0x0201, 2},                         // TBRDI
        {0x2E60, 0, 0x0201, 2},                                                 // TBRDD
        {0x2F60, 0, 0x0201, 2},                                                 // TBRDA
        {0x3000, 0, 0x0000, 1},                                                 // SCALL
        {0x3123, 0, 0x0123, 1}, {0x3A5A, 0, 0x0A5A, 1}, {0x3FFF, 0, 0x0FFF, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << row.w);
        ProgramChip chip(GetParam());
        CCpu& cpu = *chip.cpu;
        // 0x0345 is the target word for LJMP 0x0020 and LCALL 0x0030, which is why those rows end
        // at 0x0345.
        const std::uint16_t words[] = {row.w, 0x0345};
        cpu.WriteProgram(words, 0x0200);
        cpu.sfr.WriteReg(cpu.Map().sp, 0x80);
        // RET and RETI rows pop this value and end at 0x0456.
        cpu.Push(0x0456);
        cpu.SetPC(0x0200);
        // Illegal rows keep this 7. SCALL rows take their target from the low 12 bits, as 0x3A5A
        // goes to 0x0A5A.
        cpu.instrCycles = 7;
        EXPECT_EQ(cpu.ExecuteFamily3(), row.result);
        EXPECT_EQ(cpu.GetPC(), row.pc);
        EXPECT_EQ(cpu.instrCycles, row.cycles);
    }
}

// Cycles and the program counter after each form. `far` is 0x0180.
TEST_P(ExecFlowTest, CyclesAndProgramCounter) {
    struct Row {
        const char* instruction;
        std::vector<Value> before;
        int pc;
        int cycles;
    };
    // Single-word forms end at 0x0101 after one cycle. Table reads, conditional branches, LJMP and
    // LCALL take two cycles; a branch that is not taken ends at 0x0102, past its second word.
    // DJNZF with 1 counts down to 0 and does not branch.
    const std::vector<Row> rows = {
        {"NOP", {}, 0x0101, 1},
        {"SETSB", {}, 0x0101, 1},
        {"HALT", {}, 0x0101, 1},
        {"ORA 0x60", {}, 0x0101, 1},
        {"INCF 0x60", {}, 0x0101, 1},
        {"LDL 1", {}, 0x0101, 1},
        {"XCH 0x60", {}, 0x0101, 1},
        {"REP 0x60", {{"0x60", 1}}, 0x0101, 1},
        {"TBRD 0x60", {}, 0x0101, 2},
        {"TBRDA 0x60", {}, 0x0101, 2},
        {"BSET 0x60, 0", {}, 0x0101, 1},
        {"MOVFR 0x60, ACC", {}, 0x0101, 1},
        {"MOVRF ACC, 0x60", {}, 0x0101, 1},
        {"JEQL 1, far", {{"ACC", 0}}, 0x0102, 2},
        {"JEQL 1, far", {{"ACC", 1}}, 0x0180, 2},
        {"JBS 0x60, 0, far", {{"0x60", 0}}, 0x0102, 2},
        {"JBS 0x60, 0, far", {{"0x60", 1}}, 0x0180, 2},
        {"DJNZF 0x60, far", {{"0x60", 1}}, 0x0102, 2},
        {"JMP far", {}, 0x0180, 1},
        {"CALL far", {}, 0x0180, 1},
        {"SCALL far", {}, 0x0180, 1},
        {"LJMP far", {}, 0x0180, 2},
        {"LCALL far", {}, 0x0180, 2},
        {"RET", {}, 0x0456, 1},
        {"RETI", {}, 0x0456, 1},
    };
    for (const Row& row : rows) {
        // Puts the instruction at 0x0100 and the label far at 0x0180.
        const std::string source =
            std::string(".org 0x0100\nstart: ") + row.instruction + "\n.org 0x0180\nfar: NOP\n";
        // Row values come after these defaults, so a row can override SP or cycles.
        std::vector<Value> before = {{"SP", 0x80}, {"cycles", 0}};
        before.insert(before.end(), row.before.begin(), row.before.end());
        ProgramChip chip(GetParam());
        SCOPED_TRACE(row.instruction);
        ASSERT_TRUE(chip.Load(source));
        chip.SetAll(before);
        // Gives the RET and RETI rows a return address.
        chip.cpu->Push(0x0456);
        ASSERT_EQ(chip.Step(), 0);
        chip.ExpectAll({{"PC", row.pc}, {"cycles", row.cycles}});
    }
}

// The program counter continues at 0 after the top of its range.
TEST_P(ExecFlowTest, AdvanceWrapsAtTheTop) {
    // RK7040 has a 17-bit program counter, so 0xFFFF advances to 0x10000 and only 0x1FFFF wraps to
    // 0.
    if (Is("RK7040")) {
        RunCase(GetParam(), {"NOP at 0xFFFF", ".org 0xFFFF\nNOP", {}, {{"PC", 0x10000}}});
        RunCase(GetParam(), {"NOP at 0x1FFFF", ".org 0x1FFFF\nNOP", {}, {{"PC", 0x00000}}});
        return;
    }
    // With a 16-bit program counter, the advance past 0xFFFF wraps to 0.
    RunCase(GetParam(), {"NOP at 0xFFFF", ".org 0xFFFF\nNOP", {}, {{"PC", 0x0000}}});
    // JEQL 0x11 with the target word 0, not taken: passes over both words.
    RunCase(GetParam(), {"two words at 0xFFFF",
                         ".org 0xFFFF\n.dw 0x4911, 0x0000",
                         {{"ACC", 0x10}},
                         {{"PC", 0x0001}, {"cycles", 2}}});
}

// The fetch masks the program counter with the model's program memory size.
TEST_P(ExecFlowTest, FetchMirrorsProgramMemory) {
    if (Is("RK7040")) {
        GTEST_SKIP() << "program memory is larger than the 17-bit program counter reaches";
    }
    // Program memory size in words for each model; the PC is set exactly one full size past
    // address 0.
    const std::uint32_t size = Is("RK7021") ? 0x2000 : Is("RK7030") ? 0x4000 : 0x8000;
    ProgramChip chip(GetParam());
    const std::uint16_t ldl[] = {0x4E42}; // LDL 0x42
    chip.cpu->WriteProgram(ldl, 0);
    chip.cpu->SetPC(size);
    ASSERT_EQ(chip.Step(), 0);
    // The fetch at PC 0x2000 on RK7021 reads word 0 and loads 0x42, yet the PC itself advances
    // unmasked to 0x2001.
    chip.ExpectAll({{"ACC", 0x42}, {"PC", static_cast<int>(size + 1)}});
}

// LJMP takes a 20-bit target; the program counter keeps what the model has of it.
TEST_P(ExecFlowTest, LongJumpKeepsTheModelsBits) {
    // The 20-bit target 0xFABCD keeps 17 bits (0x1ABCD) on RK7040 and 16 bits (0xABCD) elsewhere.
    const bool wide = Is("RK7040");
    RunCase(GetParam(),
            {"LJMP 0xFABCD", "LJMP 0xFABCD", {}, {{"PC", wide ? 0x1ABCD : 0xABCD}, {"cycles", 2}}});
    // Bit 17 is dropped on every model, so even RK7040 lands at 0xABCD.
    RunCase(GetParam(), {"LJMP 0x2ABCD", "LJMP 0x2ABCD", {}, {{"PC", 0xABCD}}});
    // A RET sits at both possible targets, so on every model the two steps return to 0x0202.
    RunCase(GetParam(), {"LCALL 0x1ABCD returns after its second word",
                         ".org 0x0200\nLCALL 0x1ABCD\n.org 0xABCD\nRET\n.org 0x1ABCD\nRET",
                         {{"SP", 0x80}},
                         {{"PC", 0x0202}, {"SP", 0x80}},
                         2});
}

// A conditional branch computes its target in the 64 K half of the advanced program counter.
TEST_P(ExecFlowTest, BranchAtTheEndOfTheFirstHalf) {
    // On RK7040, JEQL at 0xFFFE advances over both words to 0x10000, so its target is taken in the
    // upper 64 K half.
    if (Is("RK7040")) {
        const char* source = ".org 0xFFFE\nJEQL 0x10, far\n.org 0x10100\nfar: NOP";
        RunCase(GetParam(), {"taken", source, {{"ACC", 0x10}}, {{"PC", 0x10100}}});
        RunCase(GetParam(), {"not taken", source, {{"ACC", 0x11}}, {{"PC", 0x10000}}});
        return;
    }
    // 16-bit program counter: the advance wraps to 0 and the target lies in the first half.
    const char* source = ".org 0xFFFE\n.dw 0x4910, 0x0100"; // JEQL 0x10 to 0x0100
    // 0x4910 is JEQL 0x10 with the target word 0x0100.
    RunCase(GetParam(), {"taken", source, {{"ACC", 0x10}}, {{"PC", 0x0100}}});
    RunCase(GetParam(), {"not taken", source, {{"ACC", 0x11}}, {{"PC", 0x0000}}});
}

// JMP and CALL stay in the 8 K-word page of the instruction itself.
TEST_P(ExecFlowTest, PageJumpsAndCalls) {
    // 0x2005 and 0x2100 share the page 0x2000..0x3FFF.
    RunCase(GetParam(), {"JMP at 0x2005", ".org 0x2005\nJMP 0x2100", {}, {{"PC", 0x2100}}});
    // The page comes from the instruction's own address, 0x1FFF, not from the advanced 0x2000;
    // otherwise the target would be 0x2100.
    RunCase(GetParam(), {"JMP at 0x1FFF", ".org 0x1FFF\nJMP 0x0100", {}, {{"PC", 0x0100}}});
    RunCase(GetParam(), {"CALL at 0x2005 and RET",
                         ".org 0x2005\nstart: CALL 0x2100\n.org 0x2100\nRET",
                         {{"SP", 0x80}},
                         {{"PC", 0x2006}, {"SP", 0x80}},
                         2});
    // On RK7040, a CALL at 0x1FFFF lands in page 0x1E000 and pushes 0x20000 as two cells, taking
    // SP from 0x80 to 0x7E.
    if (Is("RK7040")) {
        ProgramChip chip("RK7040");
        ASSERT_TRUE(chip.Load(".org 0x1E100\nRET\n.org 0x1FFFF\nstart: CALL 0x1E100"));
        chip.Set("SP", 0x80);
        chip.RunLegal(1);
        chip.ExpectAll({{"PC", 0x1E100}, {"SP", 0x7E}});
        // The upper part of 0x20000 is kept whole in the upper stack cell.
        EXPECT_EQ(chip.cpu->bankedRam[chip.cpu->StackCell(0x7E)], 0x200);
        // The RET restores 0x20000, which the 17-bit program counter holds as 0.
        chip.RunLegal(1);
        chip.ExpectAll({{"PC", 0x0000}, {"SP", 0x80}});
    }
}

// An SCALL pushes its return address and a RET takes it back, with SYSCON left as it was; an LCALL
// pushes the address after its second word and a RETI returns there, setting bit 2 of SYSCON (0x01
// becomes 0x05).
TEST_P(ExecFlowTest, CallsAndReturns) {
    {
        ProgramChip chip(GetParam());
        ASSERT_TRUE(chip.Load(".org 0x0123\nRET\n.org 0x5000\nstart: SCALL 0x123"));
        chip.SetAll({{"SP", 0x80}, {"SYSCON", 0x01}});
        chip.RunLegal(1);
        chip.ExpectAll({{"PC", 0x0123}, {"SP", 0x7E}});
        // Pops the entry to check it.
        EXPECT_EQ(chip.cpu->Pop(), 0x5001u) << "SCALL pushes the address after it";
        // Setting SP back to 0x7E puts the same entry on the stack again for the RET.
        chip.Set("SP", 0x7E);
        chip.RunLegal(1);
        chip.ExpectAll({{"PC", 0x5001}, {"SP", 0x80}, {"SYSCON", 0x01}});
    }
    {
        ProgramChip chip(GetParam());
        ASSERT_TRUE(chip.Load(".org 0x0200\nstart: LCALL 0x1234\n.org 0x1234\nRETI"));
        chip.SetAll({{"SP", 0x80}, {"SYSCON", 0x01}});
        chip.RunLegal(1);
        chip.ExpectAll({{"PC", 0x1234}, {"SP", 0x7E}, {"cycles", 2}});
        chip.RunLegal(1);
        chip.ExpectAll({{"PC", 0x0202}, {"SP", 0x80}, {"SYSCON", 0x05}, {"cycles", 1}});
    }
}

TEST_P(ExecFlowTest, Repeat) {
    // REP takes its count from register 0x60 and repeats INCF 0x61 at address 1.
    const char* counted = "start: REP 0x60\nINCF 0x61\nNOP";
    {
        ProgramChip chip(GetParam());
        ASSERT_TRUE(chip.Load(counted));
        chip.Set("0x60", 3);
        chip.RunLegal(1);
        // After a count of 3, two repeats are left, and repeatStart holds the address of the
        // instruction being repeated.
        EXPECT_EQ(chip.cpu->repeatCount, 2);
        EXPECT_EQ(chip.cpu->repeatStart, 1);
        // Each repeat returns the PC to 1, so two more steps leave 0x61 at 2 and the PC still at
        // 1.
        chip.RunLegal(2);
        chip.ExpectAll({{"0x61", 2}, {"PC", 1}});
        chip.RunLegal(1);
        // The third INCF uses up the count, so the PC moves on and the repeat state clears. A
        // count of 3 therefore runs the instruction three times.
        chip.ExpectAll({{"0x61", 3}, {"PC", 2}});
        EXPECT_EQ(chip.cpu->repeatCount, 0);
        EXPECT_EQ(chip.cpu->repeatStart, 0);
    }
    {
        ProgramChip chip(GetParam());
        ASSERT_TRUE(chip.Load(counted));
        // A count of 0 runs the instruction 256 times: 255 steps leave the PC at 1, and the 256th
        // wraps 0x61 to 0.
        chip.Set("0x60", 0);
        chip.RunLegal(1 + 255);
        chip.ExpectAll({{"0x61", 255}, {"PC", 1}});
        chip.RunLegal(1);
        chip.ExpectAll({{"0x61", 0}, {"PC", 2}});
    }
    {
        // A jump neither consumes nor clears the count: the instruction at the target returns
        // to the jump until the count runs out.
        ProgramChip chip(GetParam());
        ASSERT_TRUE(chip.Load(".org 0x0100\nstart: REP 0x60\nJMP there\nNOP\n"
                              ".org 0x0120\nthere: INCF 0x61\nNOP"));
        chip.Set("0x60", 3);
        // After REP and JMP the count is still 2, because the jump did not use it up.
        chip.RunLegal(2);
        EXPECT_EQ(chip.cpu->repeatCount, 2);
        chip.ExpectAll({{"PC", 0x0120}});
        // The five steps run INCF, JMP, INCF, JMP, INCF; the last one uses up the count and leaves
        // the PC at 0x0121.
        chip.RunLegal(5);
        chip.ExpectAll({{"0x61", 3}, {"PC", 0x0121}});
        EXPECT_EQ(chip.cpu->repeatCount, 0);
    }
}

// RecordPause captures nothing, so it counts its calls and keeps its last argument in these
// globals.
int g_pauseCalls = 0;
int g_pauseMilliseconds = 0;
void RecordPause(int milliseconds) {
    ++g_pauseCalls;
    g_pauseMilliseconds = milliseconds;
}

TEST_P(ExecFlowTest, HaltAndStop) {
    // SYSCON bit 1 (value 2) selects halt; 0 selects stop. Only stop calls the pause hook, once
    // with 200 ms. Either way the PC advances to 1 after one cycle.
    for (const int haltMode : {1, 0}) {
        SCOPED_TRACE(haltMode ? "halt mode" : "stop mode");
        ProgramChip chip(GetParam());
        ASSERT_TRUE(chip.Load("HALT\nNOP"));
        chip.Set("SYSCON", haltMode << 1);
        g_pauseCalls = 0;
        g_pauseMilliseconds = 0;
        chip.cpu->haltPause = &RecordPause;
        chip.RunLegal(1);
        EXPECT_EQ(chip.cpu->runState, haltMode ? RunState::Halt : RunState::Stop);
        EXPECT_EQ(g_pauseCalls, haltMode ? 0 : 1);
        EXPECT_EQ(g_pauseMilliseconds, haltMode ? 0 : 200);
        chip.ExpectAll({{"PC", 1}, {"cycles", 1}});
    }
    ProgramChip chip(GetParam());
    ASSERT_TRUE(chip.Load("HALT"));
    // No pause hook is installed on this fresh chip.
    chip.Set("SYSCON", 0);
    chip.RunLegal(1);
    EXPECT_EQ(chip.cpu->runState, RunState::Stop) << "no pause hook: the stop state at once";
}

TEST_P(ExecFlowTest, SetStatusBits) {
    // Both patterns gain 0xC0 while keeping their low six bits: 0x15 becomes 0xD5 and 0x2A becomes
    // 0xEA.
    RunCase(GetParam(), {"SETSB", "SETSB", {{"STATUS", 0x15}}, {{"STATUS", 0xD5}}});
    RunCase(GetParam(), {"SETSB", "SETSB", {{"STATUS", 0x2A}}, {{"STATUS", 0xEA}}});
}

// Conditional branches: two words, two cycles, unsigned comparisons, no flag changes.
TEST_P(ExecFlowTest, ConditionalBranches) {
    struct Row {
        const char* instruction;
        std::vector<Value> before;
        bool taken;
        std::vector<Value> after;
    };
    // The rows show unsigned comparisons: JGEL 0x10 with ACC 0x90 branches, and JGE branches with
    // ACC 0x80 over 0x7F. DJNZA writes the register minus 1 into ACC and leaves the register
    // alone. DJNZF FSR1 from 0x80 gives 0xFF and takes 1 from BSR1, but from 0x81 gives 0x80
    // without branching. STATUS 0x3B has Z clear. With these INDCON and FSR0 values, the read
    // through IND0 moves FSR0 from 0x60 to 0x61.
    const std::vector<Row> rows = {
        {"JGEL 0x10", {{"ACC", 0x10}}, true, {}},
        {"JGEL 0x10", {{"ACC", 0x0F}}, false, {}},
        {"JGEL 0x10", {{"ACC", 0x90}}, true, {}},
        {"JLEL 0x10", {{"ACC", 0x10}}, true, {}},
        {"JLEL 0x10", {{"ACC", 0x11}}, false, {}},
        {"JLEL 0x90", {{"ACC", 0x05}}, true, {}},
        {"JEQL 0x10", {{"ACC", 0x10}}, true, {}},
        {"JEQL 0x11", {{"ACC", 0x10}}, false, {}},
        {"JGE 0x60", {{"ACC", 0x80}, {"0x60", 0x7F}}, true, {}},
        {"JGE 0x60", {{"ACC", 0x7F}, {"0x60", 0x80}}, false, {}},
        {"JGE 0x60", {{"ACC", 0x80}, {"0x60", 0x80}}, true, {}},
        {"JLE 0x60", {{"ACC", 0x7F}, {"0x60", 0x80}}, true, {}},
        {"JLE 0x60", {{"ACC", 0x81}, {"0x60", 0x80}}, false, {}},
        {"JLE 0x60", {{"ACC", 0x80}, {"0x60", 0x80}}, true, {}},
        {"JEQ 0x60", {{"ACC", 0x42}, {"0x60", 0x42}}, true, {}},
        {"JEQ 0x60", {{"ACC", 0x42}, {"0x60", 0x43}}, false, {}},
        {"DJNZA 0x60", {{"ACC", 0x55}, {"0x60", 1}}, false, {{"ACC", 0x00}, {"0x60", 1}}},
        {"DJNZA 0x60", {{"ACC", 0x55}, {"0x60", 0}}, true, {{"ACC", 0xFF}, {"0x60", 0}}},
        {"DJNZF 0x60", {{"0x60", 1}}, false, {{"0x60", 0}}},
        {"DJNZF 0x60", {{"0x60", 2}}, true, {{"0x60", 1}}},
        {"DJNZF 0x60", {{"0x60", 0}}, true, {{"0x60", 0xFF}}},
        {"DJNZF FSR1", {{"FSR1", 0x80}, {"BSR1", 4}}, true, {{"FSR1", 0xFF}, {"BSR1", 3}}},
        {"DJNZF FSR1", {{"FSR1", 0x81}, {"BSR1", 2}}, false, {{"FSR1", 0x80}, {"BSR1", 2}}},
        {"JBC 0x60, 3", {{"0x60", 0xF7}}, true, {}},
        {"JBC 0x60, 3", {{"0x60", 0x08}}, false, {}},
        {"JBS 0x60, 3", {{"0x60", 0x08}}, true, {}},
        {"JBS 0x60, 3", {{"0x60", 0xF7}}, false, {}},
        {"JBS STATUS, Z", {}, false, {}},
        {"JBC STATUS, Z", {}, true, {}},
        {"JBC IND0, 0", {{"INDCON", 0x11}, {"FSR0", 0x60}, {"0x60", 0x00}}, true, {{"FSR0", 0x61}}},
    };
    for (const Row& row : rows) {
        // Every row gets the target far and a NOP at 0x0101, so a branch that is not taken ends at
        // 0x0102, past the second word.
        const std::string source = std::string(".org 0x0100\nstart: ") + row.instruction +
                                   ", far\nNOP\n.org 0x0180\nfar: NOP\n";
        // The same STATUS before and after checks that no branch changes a flag.
        std::vector<Value> before = {{"STATUS", 0x3B}, {"cycles", 0}};
        before.insert(before.end(), row.before.begin(), row.before.end());
        std::vector<Value> after = {
            {"STATUS", 0x3B}, {"cycles", 2}, {"PC", row.taken ? 0x0180 : 0x0102}};
        after.insert(after.end(), row.after.begin(), row.after.end());
        RunCase(GetParam(), {row.instruction, source.c_str(), before, after});
    }
}

// DJNZF on PCL stores the decremented PCL, branches, and only then lets a borrow decrement
// PCH: the borrow lands on the branch target's page.
TEST_P(ExecFlowTest, CountdownOnTheProgramCounter) {
    // At 0x02FE the advance gives PC 0x0300, so PCL 0x00 becomes 0xFF with a borrow. The branch
    // goes to 0x0580, then the borrow takes PCH from 0x05 to 0x04, ending at 0x0480.
    RunCase(GetParam(), {"with a borrow",
                         ".org 0x02FE\nDJNZF PCL, far\n.org 0x0580\nfar: NOP",
                         {{"STATUS", 0x3B}},
                         {{"PC", 0x0480}, {"STATUS", 0x3B}}});
    // At 0x0305, PCL 0x07 becomes 0x06 without a borrow, so the branch lands at 0x0580 unchanged.
    RunCase(GetParam(), {"without a borrow",
                         ".org 0x0305\nDJNZF PCL, far\n.org 0x0580\nfar: NOP",
                         {},
                         {{"PC", 0x0580}}});
    // A conditional branch reads its operand after passing over its second word.
    RunCase(GetParam(), {"JEQ PCL",
                         ".org 0x0120\nJEQ PCL, far\n.org 0x0180\nfar: NOP",
                         {{"ACC", 0x22}},
                         {{"PC", 0x0180}}});
}

// Creates one instance of every test for each model in kExecutingModels, named by ModelName.
INSTANTIATE_TEST_SUITE_P(Exec, ExecFlowTest, ::testing::ValuesIn(test::kExecutingModels),
                         test::ModelName());

} // namespace
} // namespace tq580
