// The data address space that instructions see: address decode per model group, the indirect
// ports with their pointer steps, the LCD data port, bank stepping and data breakpoints on RAM.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tq580 {
namespace {

using test::MakeChip;

// Returns a reference straight into the flat banked RAM, where bank b starts at b * kBankCells, so
// a test can seed or inspect a cell without going through the data decode it is checking. A data
// address a in 128..255 maps to offset a - 128: address 0xC5 in bank 7 is Banked(cpu, 7, 0x45).
int& Banked(CCpu& cpu, int bank, int offset) {
    return cpu.bankedRam[static_cast<std::size_t>(bank) * CCpu::kBankCells +
                         static_cast<std::size_t>(offset)];
}

// Builds a breakpoint entry that watches one data address and is switched on; the other fields
// keep their default values. A caller can clear enabled afterwards to get an entry that watches
// nothing.
CRamBPM::Entry WatchAddress(int address) {
    CRamBPM::Entry e;
    e.address = address;
    e.enabled = 1;
    return e;
}

// ---- Address decode ------------------------------------------------------------------------

struct DecodeCase {
    // Model name passed to MakeChip; the same name can appear again under another family.
    const char* name;
    int family;
    // First data address past the registers: common RAM runs from here to 127, so address sfrLimit
    // lands in commonRam[0].
    unsigned sfrLimit;
    // Register address that selects which bank the 128..255 window shows.
    std::uint8_t bsr;
};

// Joins name and family into the test name, such as "RK7030_family1". The suffix is needed because
// RK7030 is listed under two families, and gtest requires each parameterised test name to be
// unique.
std::string CaseName(const char* name, int family) {
    return std::string(name) + "_family" + std::to_string(family);
}

class DataDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Walks the three regions of the data address space: registers below sfrLimit, common RAM from
// sfrLimit to 127, and the banked window from 128 to 255.
TEST_P(DataDecodeTest, RegistersThenCommonRamThenTheBankedWindow) {
    const DecodeCase& c = GetParam();
    auto cpu = MakeChip(c.name, c.family);
    const unsigned s = c.sfrLimit;
    // Bank 3 rather than 0 makes a window write distinguishable from a write to bank 0, which the
    // check on Banked(*cpu, 0, 0) relies on.
    cpu->sfr.WriteReg(c.bsr, 3);

    // The last register: a plain store on every model group.
    cpu->WriteData(s - 1, 0x5A);
    EXPECT_EQ(cpu->sfr.ReadReg(s - 1), 0x5A);
    EXPECT_EQ(cpu->ReadData(s - 1), 0x5A);

    // Common RAM is indexed from sfrLimit. With sfrLimit 55, address 127 lands in commonRam[72],
    // so both ends of the region are written.
    cpu->WriteData(s, 0x11);
    cpu->WriteData(127, 0x22);
    EXPECT_EQ(cpu->commonRam[0], 0x11);
    EXPECT_EQ(cpu->commonRam[127 - s], 0x22);
    EXPECT_EQ(cpu->sfr.regs[s], 0) << "common RAM write leaked into the register array";
    EXPECT_EQ(cpu->ReadData(s), 0x11);
    // PeekData is expected to see the same common RAM cell that ReadData sees.
    EXPECT_EQ(cpu->PeekData(127), 0x22);

    cpu->WriteData(128, 0x33);
    cpu->WriteData(255, 0x44);
    // The window offset is address - 128 in the bank that BSR selects: 128 goes to offset 0 and
    // 255 to offset 127 of bank 3.
    EXPECT_EQ(Banked(*cpu, 3, 0), 0x33);
    EXPECT_EQ(Banked(*cpu, 3, 127), 0x44);
    EXPECT_EQ(Banked(*cpu, 0, 0), 0);
    EXPECT_EQ(cpu->ReadData(255), 0x44);

    // Another bank selects another window.
    cpu->sfr.WriteReg(c.bsr, 7);
    // Bank 7 was never written, so a read of 128 that gives 0 shows that the window really moved
    // away from bank 3.
    EXPECT_EQ(cpu->ReadData(128), 0);
    Banked(*cpu, 7, 0x45) = 0x99;
    // 0xC5 is 197, and 197 - 128 = 0x45, the cell seeded in bank 7.
    EXPECT_EQ(cpu->ReadData(0xC5), 0x99);
}

// Banked cells are ints and can hold more than eight bits. The data decode is expected to hand
// back only the low byte, for ReadData and PeekData alike.
TEST_P(DataDecodeTest, BankedCellAbove255ReadsItsLowByte) {
    const DecodeCase& c = GetParam();
    auto cpu = MakeChip(c.name, c.family);
    cpu->sfr.WriteReg(c.bsr, 2);
    Banked(*cpu, 2, 5) = 0x2AB; // only the upper cell of a stack entry can hold this
    // Address 133 is window offset 5 of bank 2, where 0x2AB was stored, so the read gives 0xAB.
    EXPECT_EQ(cpu->ReadData(133), 0xAB);
    EXPECT_EQ(cpu->PeekData(133), 0xAB);
}

// One row per model group. The register count and the bank-select address differ between groups,
// so each decode is checked against its own limits; the family-1 row uses register 5 for the bank.
INSTANTIATE_TEST_SUITE_P(ModelGroups, DataDecodeTest,
                         ::testing::Values(DecodeCase{"RK7040", 3, 64, 2},
                                           DecodeCase{"RK7021", 3, 55, 2},
                                           DecodeCase{"RK7030", 3, 55, 2},
                                           DecodeCase{"RK7050", 3, 50, 2},
                                           DecodeCase{"RK7030", 1, 64, 5}),
                         [](const ::testing::TestParamInfo<DecodeCase>& param) {
                             return CaseName(param.param.name, param.param.family);
                         });

// Parameterised by model name alone, for names on which the test expects the data path to do
// nothing.
class DeadDataSpaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DeadDataSpaceTest, ReadsGiveZeroAndWritesDoNothing) {
    auto cpu = MakeChip(GetParam());
    // State is seeded directly, bypassing WriteData, so the later checks can show that decoded
    // writes changed nothing.
    cpu->sfr.WriteReg(10, 0x77);
    // The expected value is read back rather than assumed to be 0x77, so the check holds whatever
    // WriteReg keeps.
    const int reg10 = cpu->sfr.ReadReg(10);
    cpu->commonRam[0] = 0x12;
    Banked(*cpu, 0, 0) = 0x34;
    cpu->lcd.WriteCell(0, 0, 0x56);

    // Reads and peeks across registers, common RAM and the banked window must all give zero, even
    // where a cell holds data.
    for (unsigned a : {0u, 3u, 10u, 14u, 60u, 128u}) {
        EXPECT_EQ(cpu->ReadData(a), 0) << a;
        EXPECT_EQ(cpu->PeekData(a), 0) << a;
    }
    // Writes through the decode reach every region, yet the seeded registers, RAM cells and LCD
    // cell must stay as they were.
    for (unsigned a : {0u, 1u, 10u, 14u, 60u, 70u, 128u, 255u}) {
        cpu->WriteData(a, 0xEE);
    }
    EXPECT_EQ(cpu->sfr.ReadReg(10), reg10);
    EXPECT_EQ(cpu->sfr.ReadReg(1), 0);
    EXPECT_EQ(cpu->commonRam[0], 0x12);
    EXPECT_EQ(cpu->commonRam[70 - 58], 0);
    EXPECT_EQ(Banked(*cpu, 0, 0), 0x34);
    EXPECT_EQ(Banked(*cpu, 0, 127), 0);
    EXPECT_EQ(cpu->lcd.ReadCell(0, 0), 0x56);
}

// The model name itself serves as the test name.
INSTANTIATE_TEST_SUITE_P(NoDataPath, DeadDataSpaceTest, ::testing::Values("RK7030P", "RK9999"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

// ---- IND0: one 8-bit pointer --------------------------------------------------------------

struct Ind0Case {
    const char* name;
    int family;
    // Bank-select register; SetUp writes 3 to it.
    std::uint8_t bsr;
    // Address of INDCON for the group. Its bits enable the pointer steps and choose their
    // direction.
    std::uint8_t indcon;
};

// Builds a fresh chip per test and selects bank 3, so pointers in 128..255 reach bank 3 at offset
// pointer - 128.
class Ind0Test : public ::testing::TestWithParam<Ind0Case> {
protected:
    void SetUp() override {
        const Ind0Case& c = GetParam();
        cpu = MakeChip(c.name, c.family);
        cpu->sfr.WriteReg(c.bsr, 3);
    }
    void SetIndcon(int v) { cpu->sfr.WriteReg(GetParam().indcon, v); }
    // FSR0, the pointer behind IND0, sits at register 1 on every group tested here.
    int Fsr0() const { return cpu->sfr.ReadReg(1); }

    std::unique_ptr<CCpu> cpu;
};

// IND0 (address 0) reaches the cell that FSR0 points at, and then the pointer steps. In these rows
// INDCON 0x01 enables the step and 0x10 selects up; 0x10 alone does nothing. For example, FSR0
// 0x90 with 0x11 reads bank 3 offset 0x10 and leaves FSR0 at 0x91. FSR0 is 8 bits, so stepping up
// from 0xFF gives 0x00 with no bank carry.
TEST_P(Ind0Test, AccessUsesThePointerBeforeTheStep) {
    struct Step {
        int indcon;
        int from;
        int to;
    };
    const Step steps[] = {
        {0x11, 0x90, 0x91}, // enabled, up
        {0x01, 0x90, 0x8F}, // enabled, down
        {0x11, 0xFF, 0x00}, // up wraps
        {0x10, 0x90, 0x90}, // not enabled
        {0x00, 0x90, 0x90},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "INDCON " << s.indcon << " FSR0 " << s.from);
        SetIndcon(s.indcon);
        // Seeds the cell at the pointer's old value, so reading back 0xA5 proves the access came
        // before the step.
        Banked(*cpu, 3, s.from - 128) = 0xA5;
        cpu->sfr.WriteReg(1, s.from);
        EXPECT_EQ(cpu->ReadData(0), 0xA5);
        EXPECT_EQ(Fsr0(), s.to);

        // The read has already stepped FSR0, so the pointer is reset before the write is tried.
        cpu->sfr.WriteReg(1, s.from);
        cpu->WriteData(0, 0x3C);
        EXPECT_EQ(Banked(*cpu, 3, s.from - 128), 0x3C);
        EXPECT_EQ(Fsr0(), s.to);
    }
}

// FSR0 is a plain 8-bit pointer: stepping down from 0 gives 255.
TEST_P(Ind0Test, PointerZeroStepsDownTo255) {
    SetIndcon(0x01);
    cpu->sfr.WriteReg(1, 0);
    cpu->ReadData(0);
    EXPECT_EQ(Fsr0(), 255);
}

// PeekData reads through the pointer but does not step it, so two peeks return the same cell and
// FSR0 stays at 0xA0.
TEST_P(Ind0Test, PeekStepsNothing) {
    SetIndcon(0x11);
    cpu->sfr.WriteReg(1, 0xA0);
    Banked(*cpu, 3, 0x20) = 0x42;
    EXPECT_EQ(cpu->PeekData(0), 0x42);
    EXPECT_EQ(cpu->PeekData(0), 0x42);
    EXPECT_EQ(Fsr0(), 0xA0);
}

TEST_P(Ind0Test, PointerIntoCommonRamAndRegisters) {
    SetIndcon(0x00);
    // Pointer s + 2 lies in common RAM, so the write goes to commonRam[2]. With INDCON 0 the
    // pointer does not move, and the read sees the same cell.
    const int s = cpu->Map().sfrLimit;
    cpu->sfr.WriteReg(1, s + 2);
    cpu->WriteData(0, 0x61);
    EXPECT_EQ(cpu->commonRam[2], 0x61);
    EXPECT_EQ(cpu->ReadData(0), 0x61);

    cpu->sfr.WriteReg(1, 10); // ACC on both families
    cpu->WriteData(0, 0x62);
    EXPECT_EQ(cpu->sfr.ReadReg(10), 0x62);
}

// After the access the step reads INDCON and the pointer again, so a write to FSR0 through
// IND0 steps the value just written, and a write to INDCON takes effect for this very step.
TEST_P(Ind0Test, StepReadsPointerAndIndconAfterTheAccess) {
    // With FSR0 at 1, IND0 points at FSR0 itself. The write stores 0x40 there, and the step then
    // adds one to that new value, giving 0x41 rather than 2.
    SetIndcon(0x11);
    cpu->sfr.WriteReg(1, 1);
    cpu->WriteData(0, 0x40);
    EXPECT_EQ(Fsr0(), 0x41);

    // Now the pointer aims at INDCON, which holds 0. Writing 0x11 through IND0 enables the up
    // step, and the step that follows already honours it, moving FSR0 from indcon to indcon + 1.
    const std::uint8_t indcon = GetParam().indcon;
    SetIndcon(0x00);
    cpu->sfr.WriteReg(1, indcon);
    cpu->WriteData(0, 0x11);
    EXPECT_EQ(cpu->sfr.ReadReg(indcon), 0x11);
    EXPECT_EQ(Fsr0(), indcon + 1);
}

// A pointer to a port address reaches that register's stored cell: no second pointer, no LCD.
TEST_P(Ind0Test, PointerToAPortReachesTheStoredRegister) {
    const RegisterMap& m = cpu->Map();
    SetIndcon(0x04 | 0x40 | 0x02 | 0x20); // LCD and IND1 steps enabled: neither may run
    // Sets LCD address 5 in bank 0 and gives the LCD cell 0x77, a value distinct from the
    // register's 0x33. Any LCD access or address step would then show in the checks below.
    cpu->sfr.WriteReg(m.lcdAddr, 5);
    if (m.lcdBank != kNoReg) {
        cpu->sfr.WriteReg(m.lcdBank, 0);
    }
    cpu->lcd.WriteCell(0, 5, 0x77);
    cpu->sfr.WriteReg(m.lcdd, 0x33);

    // FSR0 aims at the LCD data port's address. The access reads and writes that register's own
    // stored cell, while the LCD cell and the LCD address stay as they were.
    cpu->sfr.WriteReg(1, m.lcdd);
    EXPECT_EQ(cpu->ReadData(0), 0x33);
    cpu->WriteData(0, 0x34);
    EXPECT_EQ(cpu->sfr.ReadReg(m.lcdd), 0x34);
    EXPECT_EQ(cpu->lcd.ReadCell(0, 5), 0x77);
    EXPECT_EQ(cpu->sfr.ReadReg(m.lcdAddr), 5);

    // FSR1 and BSR1 would reach bank 3 offset 0x10, which holds 0x55. After the write through IND0
    // to the IND1 address, that cell is untouched and FSR1 has not stepped.
    cpu->sfr.WriteReg(m.fsr1, 0x90);
    cpu->sfr.WriteReg(m.bsr1, 3);
    Banked(*cpu, 3, 0x10) = 0x55;
    cpu->sfr.WriteReg(1, m.ind1);
    cpu->WriteData(0, 0x44);
    EXPECT_EQ(cpu->sfr.ReadReg(m.ind1), 0x44);
    EXPECT_EQ(cpu->ReadData(0), 0x44);
    EXPECT_EQ(Banked(*cpu, 3, 0x10), 0x55);
    EXPECT_EQ(cpu->sfr.ReadReg(m.fsr1), 0x90);

    cpu->sfr.WriteReg(1, 0); // IND0 itself
    // A pointer of 0 stores into register 0 and reads that stored value back directly.
    cpu->WriteData(0, 0x45);
    EXPECT_EQ(cpu->sfr.ReadReg(0), 0x45);
    EXPECT_EQ(cpu->ReadData(0), 0x45);
}

// INDCON lives at a different address per group: 33, 51 or 48.
INSTANTIATE_TEST_SUITE_P(ModelGroups, Ind0Test,
                         ::testing::Values(Ind0Case{"RK7040", 3, 2, 33},
                                           Ind0Case{"RK7021", 3, 2, 51},
                                           Ind0Case{"RK7030", 3, 2, 51},
                                           Ind0Case{"RK7050", 3, 2, 48},
                                           Ind0Case{"RK7030", 1, 5, 48}),
                         [](const ::testing::TestParamInfo<Ind0Case>& param) {
                             return CaseName(param.param.name, param.param.family);
                         });

// ---- IND1 and IND2: pointer and bank walk the banked cells as one run ----------------------

struct PairPort {
    // Used as the test name.
    const char* label;
    const char* name;
    int family;
    // Data address of the indirect port.
    unsigned port;
    // Register address of the pair's pointer.
    std::uint8_t fsr;
    std::uint8_t bsr;
    std::uint8_t indcon;
    // Bit numbers within INDCON: bits 1 and 5 (0x02 and 0x20) for IND1, bits 3 and 7 for IND2.
    int enableBit;
    int upBit;
};

class PairPortTest : public ::testing::TestWithParam<PairPort> {};

// For IND1 and IND2 the FSR stays in 128..255, and its carry or borrow moves the bank, so pointer
// and bank walk the banked cells as one run. Stepping up from FSR 255 in bank 3 gives 128 in bank
// 4. On these 16-bank chips, bank 15 steps up to 0 and bank 0 steps down to 15.
TEST_P(PairPortTest, ReadAndWriteStepThePairWithBankWrap) {
    const PairPort& p = GetParam();
    struct Step {
        bool up;
        int fsr, bank;         // before the access
        int nextFsr, nextBank; // after it
    };
    const Step steps[] = {
        {true, 0x90, 3, 0x91, 3},  {true, 255, 3, 128, 4},  {true, 255, 15, 128, 0},
        {false, 0x90, 3, 0x8F, 3}, {false, 128, 5, 255, 4}, {false, 128, 0, 255, 15},
    };
    for (bool write : {false, true}) {
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << (write ? "write" : "read") << " up " << s.up
                                            << " FSR " << s.fsr << " bank " << s.bank);
            // A fresh chip per row keeps one row's pointer and bank from leaking into the next.
            auto cpu = MakeChip(p.name, p.family);
            // The INDCON value is built from the bit numbers. For IND1 stepping up that is (1 <<
            // 1) | (1 << 5) = 0x22.
            cpu->sfr.WriteReg(p.indcon, (1 << p.enableBit) | (s.up ? 1 << p.upBit : 0));
            cpu->sfr.WriteReg(p.fsr, s.fsr);
            cpu->sfr.WriteReg(p.bsr, s.bank);
            // The seed sits at the pre-step cell, so the read or write proves the access used the
            // old pointer.
            Banked(*cpu, s.bank, s.fsr - 128) = 0xC3;
            if (write) {
                cpu->WriteData(p.port, 0x5E);
                EXPECT_EQ(Banked(*cpu, s.bank, s.fsr - 128), 0x5E);
            } else {
                EXPECT_EQ(cpu->ReadData(p.port), 0xC3);
            }
            EXPECT_EQ(cpu->sfr.ReadReg(p.fsr), s.nextFsr);
            EXPECT_EQ(cpu->sfr.ReadReg(p.bsr), s.nextBank);
        }
    }
}

TEST_P(PairPortTest, NoStepWhenDisabledOrPeeking) {
    const PairPort& p = GetParam();
    auto cpu = MakeChip(p.name, p.family);
    cpu->sfr.WriteReg(p.fsr, 255);
    cpu->sfr.WriteReg(p.bsr, 6);
    Banked(*cpu, 6, 127) = 0x19;

    // Only the direction bit is set. FSR 255 in bank 6 does not move, so the write after the read
    // lands in the same cell rather than in bank 7 offset 0.
    cpu->sfr.WriteReg(p.indcon, 1 << p.upBit);
    EXPECT_EQ(cpu->ReadData(p.port), 0x19);
    cpu->WriteData(p.port, 0x1A);
    EXPECT_EQ(Banked(*cpu, 6, 127), 0x1A);

    // Both bits are set, yet PeekData leaves FSR and bank unchanged.
    cpu->sfr.WriteReg(p.indcon, (1 << p.enableBit) | (1 << p.upBit));
    EXPECT_EQ(cpu->PeekData(p.port), 0x1A);
    EXPECT_EQ(cpu->PeekData(p.port), 0x1A);
    EXPECT_EQ(cpu->sfr.ReadReg(p.fsr), 255);
    EXPECT_EQ(cpu->sfr.ReadReg(p.bsr), 6);
}

// The family-1 row has IND1 at address 8, with FSR1 at 9 and BSR1 at 7. Only the RK7040 row has an
// IND2 port.
INSTANTIATE_TEST_SUITE_P(
    Ports, PairPortTest,
    ::testing::Values(PairPort{"Ind1Model0", "RK7040", 3, 3, 4, 5, 33, 1, 5},
                      PairPort{"Ind2Model0", "RK7040", 3, 16, 17, 18, 33, 3, 7},
                      PairPort{"Ind1Model1", "RK7022", 3, 3, 4, 5, 51, 1, 5},
                      PairPort{"Ind1Model2", "RK7030", 3, 3, 4, 5, 51, 1, 5},
                      PairPort{"Ind1Model4", "RK7050", 3, 3, 4, 5, 48, 1, 5},
                      PairPort{"Ind1Family1", "RK7030", 1, 8, 9, 7, 48, 1, 5}),
    [](const ::testing::TestParamInfo<PairPort>& param) { return std::string(param.param.label); });

TEST(DataSpaceTest, AddressSixteenIsAPortOnModelZeroOnly) {
    // Models 1 to 4 have no third pointer: 16 is the P0 register.
    auto cpu = MakeChip("RK7030");
    cpu->sfr.WriteReg(51, 0x08 | 0x80); // the model-0 IND2 bits mean nothing here
    cpu->sfr.WriteReg(45, 0);           // P0 lines are outputs: P0 reads its latch
    // On this model the write to 16 stores P0's register rather than going through a pointer.
    cpu->WriteData(16, 0x6B);
    EXPECT_EQ(cpu->sfr.ReadReg(16), 0x6B);
    EXPECT_EQ(cpu->ReadData(16), 0x6B);
}

TEST(DataSpaceTest, SecondFamilyPortsAreZeroEightAndSixteen) {
    // MakeChip takes the bank count and then the LCD bank count after the family, as StepBankTest
    // and LcdPortTest use them; here that is 16 banks and 4 LCD banks.
    auto cpu = MakeChip("RK7030", kFamily1, 16, 4);
    cpu->sfr.WriteReg(48, 0xF0 | 0x07); // every pointer step enabled, up
    cpu->sfr.WriteReg(9, 0x90);         // FSR1
    cpu->sfr.WriteReg(7, 2);            // BSR1
    // Seeds the cell that FSR1 and BSR1 reach, so a stray IND1 access at address 3 would show.
    Banked(*cpu, 2, 0x10) = 0x66;

    cpu->WriteData(3, 0x12);  // PCH, not a pointer port
    cpu->WriteData(14, 0x13); // SYSCON, not the LCD port
    EXPECT_EQ(cpu->sfr.ReadReg(3), 0x12);
    EXPECT_EQ(cpu->sfr.ReadReg(14), 0x13);
    // FSR1 still reading 0x90 proves that the write to address 3 stepped no pointer.
    EXPECT_EQ(cpu->sfr.ReadReg(9), 0x90);
    EXPECT_EQ(cpu->lcd.ReadCell(0, 0), 0);
    EXPECT_EQ(Banked(*cpu, 2, 0x10), 0x66);

    // Address 8 is IND1 on this family. It reads bank 2 offset 0x10 and, with every step enabled
    // upward, moves FSR1 to 0x91.
    EXPECT_EQ(cpu->ReadData(8), 0x66);
    EXPECT_EQ(cpu->sfr.ReadReg(9), 0x91);
}

// ---- StepBank ------------------------------------------------------------------------------

TEST(StepBankTest, WrapsAtTheBankCount) {
    // RK7030 with the default bank count wraps at 16. A bank value of 16 is out of range, yet it
    // still steps to 0 going up and to 15 going down.
    auto cpu = MakeChip("RK7030");
    struct Case {
        bool up;
        int from;
        int to;
    };
    const Case cases[] = {
        {true, 0, 1},  {true, 14, 15}, {true, 15, 0},   {true, 16, 0}, // 16 may sit in a register
        {false, 1, 0}, {false, 0, 15}, {false, 15, 14}, {false, 16, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cpu->StepBank(c.up, c.from), c.to) << "up " << c.up << " from " << c.from;
    }

    // Built with 3 banks, so stepping up from 2 gives 0 and stepping down from 0 gives 2.
    auto small = MakeChip("RK7030", kFamily3, 3);
    EXPECT_EQ(small->StepBank(true, 2), 0);
    EXPECT_EQ(small->StepBank(false, 0), 2);
}

// ---- LCD data port ---------------------------------------------------------------------------

struct LcdPort {
    const char* label;
    const char* name;
    int family;
    // LCD bank count passed to MakeChip.
    int lcdBanks;
    // Data address of the LCD port.
    unsigned port;
    // Register holding the cell address within the LCD bank.
    std::uint8_t addr;
    std::uint8_t bankReg; // kNoReg: always bank 0
    int bankValue;        // written to bankReg
    int bank;             // the LCD bank it selects
    // INDCON address; in these tests bit 0x04 enables the LCD address step and bit 0x40 makes it
    // go up.
    std::uint8_t indcon;
    // Whether a port write also updates the port's own register cell.
    bool storesRegister;
};

// Builds the chip with the row's LCD bank count. Where the row has a bank register, SetUp writes
// its value, so the selected bank is known before each test.
class LcdPortTest : public ::testing::TestWithParam<LcdPort> {
protected:
    void SetUp() override {
        const LcdPort& p = GetParam();
        cpu = MakeChip(p.name, p.family, 16, p.lcdBanks);
        if (p.bankReg != kNoReg) {
            cpu->sfr.WriteReg(p.bankReg, p.bankValue);
        }
    }
    void SetAddr(int a) { cpu->sfr.WriteReg(GetParam().addr, a); }
    int Addr() const { return cpu->sfr.ReadReg(GetParam().addr); }
    // Returns -1 when there is no bank register, so the before-and-after bank comparison works the
    // same for every row.
    int BankReg() const {
        return GetParam().bankReg == kNoReg ? -1 : cpu->sfr.ReadReg(GetParam().bankReg);
    }

    std::unique_ptr<CCpu> cpu;
};

TEST_P(LcdPortTest, WriteStoresTheCellOfTheSelectedBank) {
    const LcdPort& p = GetParam();
    cpu->sfr.WriteReg(p.indcon, 0);
    // Presets the port register to 0x21, so the later check can tell whether a port write stores
    // into it (storesRegister) or leaves it alone.
    cpu->sfr.WriteReg(p.port, 0x21);
    SetAddr(7);
    cpu->WriteData(p.port, 0x3C);
    EXPECT_EQ(cpu->lcd.ReadCell(static_cast<unsigned>(p.bank), 7), 0x3C);
    // Every other bank number from 0 to 7 must read 0 at cell 7, which shows the write reached
    // only the selected bank.
    for (unsigned other = 0; other < 8; ++other) {
        if (other != static_cast<unsigned>(p.bank)) {
            EXPECT_EQ(cpu->lcd.ReadCell(other, 7), 0) << "bank " << other;
        }
    }
    EXPECT_EQ(cpu->sfr.ReadReg(p.port), p.storesRegister ? 0x3C : 0x21);
    EXPECT_EQ(Addr(), 7);
    // A port read returns the LCD cell, not the register; with INDCON 0 the address stays at 7.
    EXPECT_EQ(cpu->ReadData(p.port), 0x3C);
    EXPECT_EQ(cpu->PeekData(p.port), 0x3C);
}

// Cells 0..135 exist. With the address at 136 or above, writes are dropped and reads give 0
// instead of reaching a lower cell, as the final check on cell 135 shows.
TEST_P(LcdPortTest, AddressesFrom136AreLost) {
    const LcdPort& p = GetParam();
    cpu->sfr.WriteReg(p.indcon, 0);
    SetAddr(135);
    cpu->WriteData(p.port, 0x81);
    EXPECT_EQ(cpu->lcd.ReadCell(static_cast<unsigned>(p.bank), 135), 0x81);
    EXPECT_EQ(cpu->ReadData(p.port), 0x81);
    for (int a : {136, 200, 255}) {
        SetAddr(a);
        cpu->WriteData(p.port, 0x82);
        EXPECT_EQ(cpu->ReadData(p.port), 0) << a;
        EXPECT_EQ(cpu->PeekData(p.port), 0) << a;
    }
    EXPECT_EQ(cpu->lcd.ReadCell(static_cast<unsigned>(p.bank), 135), 0x81);
}

// In these rows 0x44 steps the address up, 0x04 steps it down and 0x40 alone does nothing. The
// address is an 8-bit value that goes from 255 to 0 and from 0 to 255, and the bank register never
// changes, so there is no carry into the bank.
TEST_P(LcdPortTest, AddressStepsWrapWithoutCarryIntoTheBank) {
    const LcdPort& p = GetParam();
    struct Step {
        int indcon;
        int from;
        int to;
    };
    const Step steps[] = {
        {0x44, 10, 11}, {0x04, 10, 9}, {0x44, 255, 0}, {0x04, 0, 255}, {0x40, 10, 10},
    };
    const int bankBefore = BankReg();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "INDCON " << s.indcon << " from " << s.from);
        cpu->sfr.WriteReg(p.indcon, s.indcon);
        SetAddr(s.from);
        cpu->ReadData(p.port);
        EXPECT_EQ(Addr(), s.to);
        SetAddr(s.from);
        cpu->WriteData(p.port, 0x10);
        EXPECT_EQ(Addr(), s.to);
        // Only addresses below 136 hold a cell to check.
        if (s.from < 136) {
            EXPECT_EQ(
                cpu->lcd.ReadCell(static_cast<unsigned>(p.bank), static_cast<unsigned>(s.from)),
                0x10);
        }
        EXPECT_EQ(BankReg(), bankBefore);
    }
}

TEST_P(LcdPortTest, AutoStepReadsConsecutiveCellsAndPeekRepeats) {
    const LcdPort& p = GetParam();
    const auto bank = static_cast<unsigned>(p.bank);
    cpu->lcd.WriteCell(bank, 20, 0xA1);
    cpu->lcd.WriteCell(bank, 21, 0xA2);
    cpu->lcd.WriteCell(bank, 22, 0xA3);
    cpu->sfr.WriteReg(p.indcon, 0x44);
    SetAddr(20);
    // Peeks read cell 20 without stepping. Each read then steps the address up, giving 0xA1 then
    // 0xA2 and leaving the address at 22.
    EXPECT_EQ(cpu->PeekData(p.port), 0xA1);
    EXPECT_EQ(cpu->PeekData(p.port), 0xA1);
    EXPECT_EQ(Addr(), 20);
    EXPECT_EQ(cpu->ReadData(p.port), 0xA1);
    EXPECT_EQ(cpu->ReadData(p.port), 0xA2);
    EXPECT_EQ(Addr(), 22);

    // Writes with the step down fill cells backwards.
    cpu->sfr.WriteReg(p.indcon, 0x04);
    cpu->WriteData(p.port, 0xB2);
    cpu->WriteData(p.port, 0xB1);
    EXPECT_EQ(cpu->lcd.ReadCell(bank, 22), 0xB2);
    EXPECT_EQ(cpu->lcd.ReadCell(bank, 21), 0xB1);
    EXPECT_EQ(Addr(), 20);
}

// The rows cover bank-register values that reduce to banks 0, 2 and 3, groups with no bank
// register, and the family-1 port at address 16.
INSTANTIATE_TEST_SUITE_P(
    Ports, LcdPortTest,
    ::testing::Values(
        // Model 0: the bank is LCDAH & 3, so 4..255 still select banks 0..3.
        LcdPort{"Model0Bank2", "RK7040", 3, 1, 14, 34, 35, 2, 2, 33, true},
        LcdPort{"Model0Bank0From4", "RK7040", 3, 1, 14, 34, 35, 4, 0, 33, true},
        LcdPort{"Model0Bank3From255", "RK7040", 3, 1, 14, 34, 35, 255, 3, 33, true},
        LcdPort{"Model1", "RK7021", 3, 1, 14, 9, kNoReg, 0, 0, 51, true},
        LcdPort{"Model2", "RK7030", 3, 1, 14, 9, kNoReg, 0, 0, 51, true},
        LcdPort{"Model4", "RK7050", 3, 1, 14, 9, kNoReg, 0, 0, 48, true},
        // Family 1: bank LCDAH, address LCDAL; the port register itself is not stored.
        LcdPort{"Family1Bank2", "RK7030", 1, 4, 16, 46, 47, 2, 2, 48, false}),
    [](const ::testing::TestParamInfo<LcdPort>& param) { return std::string(param.param.label); });

// ---- Data breakpoints on RAM writes -----------------------------------------------------------

TEST(DataBreakpointTest, RamWriteOnAWatchedAddressIsFlaggedAndStillStored) {
    struct Case {
        const char* what;
        // Data address placed in breakpoint slot 0.
        int watched;
        // Performs the write under test.
        void (*write)(CCpu&);
        // Reads back the cell that the write should have reached.
        int (*stored)(CCpu&);
    };
    // Address 60 is commonRam[5], because RK7030's registers end at 55 (see the decode rows). The
    // other cases all watch 0xC8 but land in bank 3, 9 or 11, so the entry matches by data address
    // whichever bank the write reaches.
    const Case cases[] = {
        {"common RAM", 60, [](CCpu& c) { c.WriteData(60, 0x71); },
         [](CCpu& c) { return c.commonRam[60 - 55]; }},
        {"banked window", 0xC8, [](CCpu& c) { c.WriteData(0xC8, 0x71); },
         [](CCpu& c) { return Banked(c, 3, 0x48); }},
        {"through IND0", 0xC8,
         [](CCpu& c) {
             c.sfr.WriteReg(1, 0xC8);
             c.WriteData(0, 0x71);
         },
         [](CCpu& c) { return Banked(c, 3, 0x48); }},
        {"through IND1", 0xC8,
         [](CCpu& c) {
             c.sfr.WriteReg(4, 0xC8);
             c.sfr.WriteReg(5, 9);
             c.WriteData(3, 0x71);
         },
         [](CCpu& c) { return Banked(c, 9, 0x48); }},
        {"in another bank", 0xC8, [](CCpu& c) { c.WriteDataInBank(11, 0xC8, 0x71); },
         [](CCpu& c) { return Banked(c, 11, 0x48); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeChip("RK7030");
        // Sets BSR (register 2) to 3, so 0xC8 reached through the window or through IND0 lands at
        // bank 3 offset 0x48.
        cpu->sfr.WriteReg(2, 3);
        cpu->ramBreakpoints.SetBreakpoint(0, WatchAddress(c.watched));
        // The flag must start clear for the next check to show that the write set it.
        ASSERT_EQ(cpu->dataBreakHit, 0);
        c.write(*cpu);
        EXPECT_EQ(cpu->dataBreakHit, 1);
        // A flagged write is still stored.
        EXPECT_EQ(c.stored(*cpu), 0x71);
    }
}

TEST(DataBreakpointTest, WriteElsewhereIsNotFlagged) {
    auto cpu = MakeChip("RK7030");
    cpu->ramBreakpoints.SetBreakpoint(0, WatchAddress(0xC8));
    // A write to the neighbouring address, a write to common RAM and a read of the watched address
    // all leave the flag clear.
    cpu->WriteData(0xC9, 1);
    cpu->WriteData(60, 1);
    cpu->ReadData(0xC8);
    EXPECT_EQ(cpu->dataBreakHit, 0);

    // A disabled entry watches nothing.
    CRamBPM::Entry off = WatchAddress(0xC9);
    off.enabled = 0;
    cpu->ramBreakpoints.SetBreakpoint(0, off);
    cpu->WriteData(0xC9, 1);
    EXPECT_EQ(cpu->dataBreakHit, 0);
}

// ---- Bank-parameterised access ----------------------------------------------------------------

TEST(DataSpaceTest, InBankAccessRestoresTheBankRegister) {
    for (int family : {3, 1}) {
        SCOPED_TRACE(family);
        auto cpu = MakeChip("RK7030", family);
        // Families 3 and 1 keep BSR at different addresses, so the address is taken from Map().
        const std::uint8_t bsr = cpu->Map().bsr;
        cpu->sfr.WriteReg(bsr, 3);
        // Uses bank 9 for this one access: 0x90 lands at bank 9 offset 0x10, bank 3 stays empty,
        // and BSR reads 3 again afterwards.
        cpu->WriteDataInBank(9, 0x90, 0x4D);
        EXPECT_EQ(Banked(*cpu, 9, 0x10), 0x4D);
        EXPECT_EQ(Banked(*cpu, 3, 0x10), 0);
        EXPECT_EQ(cpu->sfr.ReadReg(bsr), 3);
        EXPECT_EQ(cpu->ReadDataInBank(9, 0x90), 0x4D);
        EXPECT_EQ(cpu->sfr.ReadReg(bsr), 3);
    }
}

} // namespace
} // namespace tq580
