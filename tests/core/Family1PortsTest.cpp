// The second family's flash ports in the data address space: the control register that drives
// the flash's lines, the data port that reads and programs it with its address step, and how
// read-modify-write instructions treat the flash and LCD data ports.

#include "core/ChipFixture.h"
#include "core/ProgramFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace tq580 {
namespace {

using test::MakeChip;
using test::ProgramChip;

constexpr unsigned kControl = 27;
constexpr unsigned kData = 31;
constexpr unsigned kIndcon = 48;
constexpr unsigned kFadu = 28, kFadl = 29, kFadh = 30;

// Control register values: power (bit 3), output enable (bit 4), write enable (bit 1); chip
// enable (bit 2) stays 0, selected.
constexpr int kWriteLines = 0x18; // outputs off, write strobe active
constexpr int kReadLines = 0x0A;  // outputs on, write strobe inactive

void SetAddress(CCpu& cpu, std::uint32_t address) {
    cpu.sfr.WriteReg(kFadu, static_cast<int>(address >> 16));
    cpu.sfr.WriteReg(kFadh, static_cast<int>((address >> 8) & 0xFF));
    cpu.sfr.WriteReg(kFadl, static_cast<int>(address & 0xFF));
}

TEST(Family1FlashPorts, ControlWriteDrivesTheLinesFromTheStoredValue) {
    auto cpu = MakeChip("RK7030", kFamily1);
    cpu->WriteData(kControl, 0x1C);
    EXPECT_EQ(cpu->sfr.ReadReg(kControl), 0x1C);
    EXPECT_EQ(cpu->flash.power, 1);
    EXPECT_EQ(cpu->flash.chipEnable, 1);
    EXPECT_EQ(cpu->flash.outputEnable, 1);
    EXPECT_EQ(cpu->flash.writeEnable, 0);

    cpu->WriteData(kControl, 0x02);
    EXPECT_EQ(cpu->flash.power, 0);
    EXPECT_EQ(cpu->flash.chipEnable, 0);
    EXPECT_EQ(cpu->flash.outputEnable, 0);
    EXPECT_EQ(cpu->flash.writeEnable, 1);
}

// Indirect access reaches the registers themselves: no line moves, no cycle runs.
TEST(Family1FlashPorts, IndirectAccessIsAPlainRegisterAccess) {
    auto cpu = MakeChip("RK7030", kFamily1);
    cpu->sfr.WriteReg(1, kControl); // FSR0
    cpu->WriteData(0, kWriteLines);
    EXPECT_EQ(cpu->sfr.ReadReg(kControl), kWriteLines);
    EXPECT_EQ(cpu->flash.power, 0);

    cpu->WriteData(kControl, kReadLines);
    cpu->flash.Array()[0] = 0x3C;
    cpu->sfr.WriteReg(kData, 0x77);
    cpu->sfr.WriteReg(1, kData);
    EXPECT_EQ(cpu->ReadData(0), 0x77);
    EXPECT_EQ(cpu->sfr.ReadReg(kData), 0x77);
}

TEST(Family1FlashPorts, DataReadTakesTheFlashByteIntoFdatAndStepsTheAddress) {
    struct Case {
        const char* name;
        int indcon;
        std::uint32_t from;
        std::uint32_t to;
    };
    constexpr Case kCases[] = {
        {"no step", 0x80, 0x012345, 0x012345},
        {"step up", 0x88, 0x012345, 0x012346},
        {"step down", 0x08, 0x012345, 0x012344},
        {"up across FADL", 0x88, 0x0112FF, 0x011300},
        {"up wraps without FADU", 0x88, 0x01FFFF, 0x010000},
        {"down wraps without FADU", 0x08, 0x010000, 0x01FFFF},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto cpu = MakeChip("RK7030", kFamily1);
        cpu->WriteData(kControl, kReadLines);
        cpu->flash.Array()[c.from] = 0xA6;
        cpu->sfr.WriteReg(kIndcon, c.indcon);
        SetAddress(*cpu, c.from);

        EXPECT_EQ(cpu->ReadData(kData), 0xA6);
        EXPECT_EQ(cpu->sfr.ReadReg(kData), 0xA6);
        EXPECT_EQ(cpu->sfr.ReadReg(kFadu), static_cast<int>(c.to >> 16));
        EXPECT_EQ(cpu->sfr.ReadReg(kFadh), static_cast<int>((c.to >> 8) & 0xFF));
        EXPECT_EQ(cpu->sfr.ReadReg(kFadl), static_cast<int>(c.to & 0xFF));
    }
}

TEST(Family1FlashPorts, PeekShowsFdatWithoutACycle) {
    auto cpu = MakeChip("RK7030", kFamily1);
    cpu->WriteData(kControl, kReadLines);
    cpu->sfr.WriteReg(kIndcon, 0x88);
    cpu->flash.Array()[0] = 0x11;
    cpu->sfr.WriteReg(kData, 0x22);
    EXPECT_EQ(cpu->PeekData(kData), 0x22);
    EXPECT_EQ(cpu->sfr.ReadReg(kFadl), 0);
}

// A cycle the flash does not answer (here: unpowered) leaves FDAT as it was; the address still
// steps.
TEST(Family1FlashPorts, UnansweredReadKeepsFdat) {
    auto cpu = MakeChip("RK7030", kFamily1);
    cpu->sfr.WriteReg(kIndcon, 0x88);
    cpu->sfr.WriteReg(kData, 0x5A);
    EXPECT_EQ(cpu->ReadData(kData), 0x5A);
    EXPECT_EQ(cpu->sfr.ReadReg(kData), 0x5A);
    EXPECT_EQ(cpu->sfr.ReadReg(kFadl), 1);
}

TEST(Family1FlashPorts, DataWriteIsAWriteCycleAtTheAddressWithoutAStep) {
    auto cpu = MakeChip("RK7030", kFamily1);
    cpu->sfr.WriteReg(kIndcon, 0x88);
    SetAddress(*cpu, 0x020010);
    cpu->WriteData(kControl, kWriteLines);
    cpu->WriteData(kData, 0x40);                  // program setup
    cpu->WriteData(kControl, kWriteLines | 0x02); // strobe inactive (outputs stay off) ...
    cpu->WriteData(kControl, kWriteLines);        // ... and active again
    cpu->WriteData(kData, 0x0F);
    EXPECT_EQ(cpu->sfr.ReadReg(kData), 0x0F);
    EXPECT_EQ(cpu->flash.ByteAt(0x020010), 0x0F);
    EXPECT_EQ(cpu->sfr.ReadReg(kFadl), 0x10);
}

// ORF peeks most registers so that a port steps once, in the write; the flash data port is
// read through instead, since only a read cycle brings the byte.
TEST(Family1FlashPorts, OrfReadsTheFlashPortAndPeeksTheLcdPort) {
    ProgramChip chip("RK7030", 16, kFamily1);
    CCpu& cpu = *chip.cpu;
    ASSERT_TRUE(chip.Load(".family 1\nORF FDAT\nORF LCDD"));
    cpu.WriteData(kControl, kReadLines);
    cpu.flash.Array()[0x000100] = 0x3C;
    cpu.lcd.WriteCell(0, 5, 0x21);
    chip.SetAll(
        {{"INDCON", 0x88 | 0x44}, {"FADH", 0x01}, {"FADL", 0x00}, {"LCDAL", 5}, {"ACC", 0x03}});

    chip.RunLegal(1);
    // The write is no write cycle in read mode: only FDAT takes the result.
    chip.ExpectAll({{"FDAT", 0x3F}, {"FADL", 0x01}, {"Z", 0}});
    EXPECT_EQ(cpu.flash.ByteAt(0x000100), 0x3C);

    chip.RunLegal(1);
    EXPECT_EQ(cpu.lcd.ReadCell(0, 5), 0x23);
    chip.ExpectAll({{"LCDAL", 6}});
}

TEST(Family1FlashPorts, ClrOfTheFlashPortReadsOnceThenClears) {
    ProgramChip chip("RK7030", 16, kFamily1);
    ASSERT_TRUE(chip.Load(".family 1\nCLR FDAT"));
    chip.cpu->WriteData(kControl, kReadLines);
    chip.SetAll({{"INDCON", 0x88}, {"FADL", 0x10}, {"FDAT", 0x66}, {"Z", 0}});
    chip.RunLegal(1);
    chip.ExpectAll({{"FDAT", 0x00}, {"FADL", 0x11}, {"Z", 1}});
}

} // namespace
} // namespace tq580
