// The return-address stack in banked RAM, program memory masks and the program counter step
// with its repeat mechanism.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tq580 {
namespace {

using test::MakeChip;

// ---- Stack -----------------------------------------------------------------------------------

struct StackCase {
    const char* label;
    int family;
    const char* name;
    int banks;
    int firstBank; // the bank that holds stack cells 0..127
};

// Each case builds its chip, then sets BSR to 3. That bank differs from every case's firstBank, so
// writes that land in the stack banks cannot come from BSR, and each test can check that Push and
// Pop leave BSR at 3.
class StackTest : public ::testing::TestWithParam<StackCase> {
protected:
    void SetUp() override {
        const StackCase& c = GetParam();
        cpu = MakeChip(c.name, c.family, c.banks);
        cpu->sfr.WriteReg(cpu->Map().bsr, 3);
    }
    // Stack cell s lives in the two banks from firstBank on.
    int& Cell(int s) {
        // Cell s is at offset firstBank * kBankCells + s. For example, with firstBank 15, cell
        // 0x7F is 15 * kBankCells + 127.
        return cpu->bankedRam[static_cast<std::size_t>(GetParam().firstBank) * CCpu::kBankCells +
                              static_cast<std::size_t>(s)];
    }
    // Register 6 is the one these tests treat as the stack pointer.
    int Sp() const { return cpu->sfr.ReadReg(6); }
    int Bsr() const { return cpu->sfr.ReadReg(cpu->Map().bsr); }

    std::unique_ptr<CCpu> cpu;
};

// Push decrements SP before each write: the low byte goes to SP-1 and the high byte to SP-2. So
// from 0x80 it fills 0x7F and then 0x7E, and Pop goes the other way.
TEST_P(StackTest, PushThenPopFromTheMiddle) {
    cpu->sfr.WriteReg(6, 0x80);
    CRamBPM::Entry watch;
    watch.address = 0xFF; // stack cell 0x7F is offset 127 of its bank: data address 255
    watch.enabled = 1;
    cpu->ramBreakpoints.SetBreakpoint(0, watch);

    cpu->Push(0x1234);
    EXPECT_EQ(Cell(0x7F), 0x34);
    EXPECT_EQ(Cell(0x7E), 0x12);
    EXPECT_EQ(Sp(), 0x7E);
    EXPECT_EQ(Bsr(), 3);
    EXPECT_EQ(cpu->dataBreakHit, 1) << "the low byte goes through the data write path";

    EXPECT_EQ(cpu->Pop(), 0x1234u);
    EXPECT_EQ(Sp(), 0x80);
    EXPECT_EQ(Bsr(), 3);
}

// Only the low byte's write passes the breakpoint check. A watch on the high byte's cell therefore
// never fires.
TEST_P(StackTest, UpperCellIsStoredStraight) {
    cpu->sfr.WriteReg(6, 0x80);
    CRamBPM::Entry watch;
    watch.address = 0xFE; // stack cell 0x7E: the upper part of the entry
    watch.enabled = 1;
    cpu->ramBreakpoints.SetBreakpoint(0, watch);
    cpu->Push(0x1234);
    EXPECT_EQ(Cell(0x7E), 0x12);
    EXPECT_EQ(cpu->dataBreakHit, 0);
}

// Three pushes use six cells: 0x10 - 6 = 0x0A. The first entry's low byte 0xCD sits at 0x0F and
// its high byte 0xAB at 0x0E.
TEST_P(StackTest, EntriesNestLastInFirstOut) {
    cpu->sfr.WriteReg(6, 0x10);
    cpu->Push(0xABCD);
    cpu->Push(0x0102);
    cpu->Push(0xFFFF);
    EXPECT_EQ(Sp(), 0x0A);
    EXPECT_EQ(Cell(0x0E), 0xAB);
    EXPECT_EQ(Cell(0x0F), 0xCD);
    EXPECT_EQ(cpu->Pop(), 0xFFFFu);
    EXPECT_EQ(cpu->Pop(), 0x0102u);
    EXPECT_EQ(cpu->Pop(), 0xABCDu);
    EXPECT_EQ(Sp(), 0x10);
    EXPECT_EQ(Bsr(), 3);
}

// SP 0 puts the low byte into stack cell 255: the last cell of the second stack bank, reached
// through the bank register like every other low byte.
TEST_P(StackTest, PushFromZeroUsesTheTopOfTheSecondBank) {
    // Cell indexes wrap within 0 to 255: SP 0 minus 1 gives 255 and minus 2 gives 254, so the new
    // SP is 0xFE.
    cpu->sfr.WriteReg(6, 0);
    cpu->Push(0x5678);
    EXPECT_EQ(Cell(255), 0x78);
    EXPECT_EQ(Cell(254), 0x56);
    EXPECT_EQ(Sp(), 0xFE);
    EXPECT_EQ(Bsr(), 3);
    EXPECT_EQ(cpu->Pop(), 0x5678u);
    EXPECT_EQ(Sp(), 0);
}

// The two accesses just outside the 256-cell window wrap inside it.
TEST_P(StackTest, AccessesAtTheWindowEndsWrap) {
    // below is the bank just under the window and above is the first cell after it. Both must stay
    // zero, to show the wrapped accesses stay inside the stack banks.
    const int below = (GetParam().firstBank - 1) * static_cast<int>(CCpu::kBankCells);
    const int above = (GetParam().firstBank + 2) * static_cast<int>(CCpu::kBankCells);

    // From SP 1, the low byte goes to cell 0 and the high byte wraps to cell 255, leaving SP at
    // 255.
    cpu->sfr.WriteReg(6, 1);
    cpu->Push(0x9ABC);
    EXPECT_EQ(Cell(0), 0xBC);
    EXPECT_EQ(Cell(255), 0x9A);
    EXPECT_EQ(cpu->bankedRam[static_cast<std::size_t>(below + 127)], 0);
    EXPECT_EQ(Sp(), 255);

    // Pop from 255 reads the high byte at 255 and the low byte at cell 0, since 256 wraps to 0,
    // and SP returns to 1.
    EXPECT_EQ(cpu->Pop(), 0x9ABCu);
    EXPECT_EQ(Sp(), 1);
    EXPECT_EQ(cpu->bankedRam[static_cast<std::size_t>(above)], 0);
    EXPECT_EQ(Bsr(), 3);
}

TEST_P(StackTest, PopReadsTheUpperCellWhole) {
    cpu->sfr.WriteReg(6, 0x40);
    // The upper cell holds more than eight bits. Pop shifts it whole: 0x1C5 << 8 | 0x2F = 0x1C52F.
    Cell(0x40) = 0x1C5;
    Cell(0x41) = 0x2F;
    EXPECT_EQ(cpu->Pop(), 0x1C52Fu);
    EXPECT_EQ(Sp(), 0x42);
}

// The label becomes the test name suffix. For family 3 the stack starts at bank banks-1, and for
// family 1 at banks-2.
INSTANTIATE_TEST_SUITE_P(Families, StackTest,
                         ::testing::Values(StackCase{"Model2Banks16", 3, "RK7030", 16, 15},
                                           StackCase{"Model0Banks16", 3, "RK7040", 16, 15},
                                           StackCase{"Model4Banks8", 3, "RK7050", 8, 7},
                                           StackCase{"Family1Banks16", 1, "RK7030", 16, 14},
                                           StackCase{"Family1Banks8", 1, "RK7030", 8, 6}),
                         [](const ::testing::TestParamInfo<StackCase>& param) {
                             return std::string(param.param.label);
                         });

// The upper cell receives 0x20000 >> 8 = 0x200, keeping bit 16, and the low cell gets 0x00.
TEST(StackCallTest, Model0KeepsBit16InTheUpperCell) {
    auto cpu = MakeChip("RK7040");
    cpu->sfr.WriteReg(6, 0x80);
    cpu->Push(0x20000);
    EXPECT_EQ(cpu->bankedRam[15 * CCpu::kBankCells + 0x7E], 0x200);
    EXPECT_EQ(cpu->bankedRam[15 * CCpu::kBankCells + 0x7F], 0x00);

    // A data read of that cell sees its low byte only.
    cpu->sfr.WriteReg(2, 15);
    // With register 2 set to 15, data address 128 + 0x7E reaches the same bankedRam cell, but the
    // read yields only the low eight bits of 0x200.
    EXPECT_EQ(cpu->ReadData(128 + 0x7E), 0x00);

    const std::uint32_t ret = cpu->Pop();
    EXPECT_EQ(ret, 0x20000u);
    EXPECT_EQ(cpu->sfr.ReadReg(6), 0x80);
    // The RK7040 counter is 17 bits wide, so 0x20000 comes back as 0.
    cpu->SetPC(ret);
    EXPECT_EQ(cpu->GetPC(), 0u) << "the return from 0x1FFFF continues at 0";
}

// ---- Program memory -------------------------------------------------------------------------

TEST(ProgramMemoryTest, ReadsMaskTheAddressPerModel) {
    struct Case {
        const char* name;
        std::uint32_t address;
        std::uint32_t word; // the word it reads
    };
    // For example, RK7021 keeps 13 address bits, so 0x3FFF reads word 0x1FFF. RK7030 keeps 14
    // bits, so 0x4000 reads word 0. RK7040 and RK9999 keep 21 bits, so 0x200001 reads word 1.
    const Case cases[] = {
        {"RK7021", 0x2000, 0},      {"RK7021", 0x3FFF, 0x1FFF}, {"RK7030", 0x4000, 0},
        {"RK7030", 0x2000, 0x2000}, {"RK7050", 0x8000, 0},      {"RK7040", 0x1FFFFF, 0x1FFFFF},
        {"RK7040", 0x200000, 0},    {"RK7040", 0x4000, 0x4000}, {"RK9999", 0x1FFFFF, 0x1FFFFF},
        {"RK9999", 0x200001, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " address " << c.address);
        auto cpu = MakeChip(c.name);
        // Every word holds a pattern of its own index.
        for (std::uint32_t w : {0u, 1u, 0x1FFFu, 0x2000u, 0x4000u, 0x1FFFFFu}) {
            // Each seeded word is w * 7 + 0x1111, cut to 16 bits. The expected value is computed
            // the same way, so it shows which word the masked address reached.
            cpu->progMem[w] = static_cast<std::uint16_t>((w * 7 + 0x1111) & 0xFFFF);
        }
        EXPECT_EQ(cpu->ReadProgramWord(c.address), (c.word * 7 + 0x1111) & 0xFFFF);
    }
}

// The 16-bit counters wrap at 0xFFFF: 0xFFFF + 2 gives 1. RK7040 counts one bit further, so 0xFFFF
// + 1 gives 0x10000 and 0x1FFFF + 1 gives 0.
TEST(ProgramCounterTest, AdvanceWrapsAtTheCounterWidth) {
    struct Case {
        const char* name;
        std::uint32_t from;
        int n;
        std::uint32_t to;
    };
    const Case cases[] = {
        {"RK7021", 0xFFFF, 1, 0},       {"RK7030", 0xFFFF, 1, 0},  {"RK7030", 0xFFFE, 2, 0},
        {"RK7030", 0xFFFF, 2, 1},       {"RK7050", 0xFFFF, 1, 0},  {"RK7030", 0x1234, 2, 0x1236},
        {"RK7040", 0xFFFF, 1, 0x10000}, {"RK7040", 0x1FFFF, 1, 0}, {"RK7040", 0x1FFFE, 2, 0},
        {"RK7040", 0x1FFFF, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " from " << c.from << " + " << c.n);
        auto cpu = MakeChip(c.name);
        cpu->SetPC(c.from);
        // SetPC must keep the start value as given, so that any wrap seen afterwards comes from
        // AdvancePC.
        ASSERT_EQ(cpu->GetPC(), c.from);
        cpu->AdvancePC(c.n);
        EXPECT_EQ(cpu->GetPC(), c.to);
    }
}

TEST(ProgramCounterTest, RepeatReturnsToTheRepeatedInstructionUntilTheCountRunsOut) {
    auto cpu = MakeChip("RK7030");
    // While repeatCount is above zero, each AdvancePC goes back to repeatStart and uses up one
    // repeat. The first advance once it reaches zero moves on normally and clears repeatStart.
    cpu->repeatCount = 2;
    cpu->repeatStart = 0x100;
    cpu->SetPC(0x100);

    cpu->AdvancePC(1);
    EXPECT_EQ(cpu->GetPC(), 0x100u);
    EXPECT_EQ(cpu->repeatCount, 1);
    cpu->AdvancePC(2); // the length does not matter while repeating
    EXPECT_EQ(cpu->GetPC(), 0x100u);
    EXPECT_EQ(cpu->repeatCount, 0);
    EXPECT_EQ(cpu->repeatStart, 0x100);

    cpu->AdvancePC(1);
    EXPECT_EQ(cpu->GetPC(), 0x101u);
    EXPECT_EQ(cpu->repeatCount, 0);
    EXPECT_EQ(cpu->repeatStart, 0);
}

TEST(ProgramCounterTest, RepeatReturnsEvenFromElsewhere) {
    // After a jump the next sequential instruction still goes back to the repeat start.
    auto cpu = MakeChip("RK7040");
    cpu->repeatCount = 1;
    // The repeat start lies above 16 bits and away from the current PC. AdvancePC still lands on
    // it exactly.
    cpu->repeatStart = 0x10010;
    cpu->SetPC(0x2000);
    cpu->AdvancePC(2);
    EXPECT_EQ(cpu->GetPC(), 0x10010u);
    EXPECT_EQ(cpu->repeatCount, 0);
}

} // namespace
} // namespace tq580
