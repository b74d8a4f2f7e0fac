// The external flash memory as a unit: its control lines, the command state machine, the status
// register, programming, block erase, the boot-block lock and the block layouts.

#include "peripherals/CFlashMem.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace tq580 {
namespace {

// A powered, selected chip, driven the way the core drives it: write cycles with the outputs
// off and the strobe active, read cycles with the outputs on and the strobe inactive.
class FlashTest : public ::testing::Test {
protected:
    void SetUp() override {
        flash.SetPower(1);
        flash.SetChipEnable(0);
        WriteLines();
    }

    void WriteLines() {
        flash.SetOutputEnable(1);
        flash.SetWriteEnable(0);
    }

    void Write(std::uint32_t address, std::uint8_t byte) {
        WriteLines();
        flash.FlashWrite(address, byte);
    }

    // `before` is what the byte holds when the cycle drives nothing.
    std::uint8_t Read(std::uint32_t address, std::uint8_t before = 0x5A) {
        flash.SetOutputEnable(0);
        flash.SetWriteEnable(1);
        std::uint8_t byte = before;
        flash.FlashRead(address, byte);
        WriteLines();
        return byte;
    }

    // The write strobe goes inactive and active again.
    void Pulse() {
        flash.SetWriteEnable(1);
        flash.SetWriteEnable(0);
    }

    void Program(std::uint32_t address, std::uint8_t byte) {
        Write(address, 0x40);
        Pulse();
        Write(address, byte);
    }

    void Erase(std::uint32_t address) {
        Write(address, 0x20);
        Pulse();
        Write(address, 0xD0);
    }

    std::uint8_t Status() {
        Write(0, 0x70);
        return Read(0);
    }

    CFlashMem flash;
};

TEST_F(FlashTest, StartsErasedUnpoweredAndInReadArray) {
    CFlashMem fresh;
    EXPECT_EQ(fresh.power, 0);
    EXPECT_EQ(fresh.cmdState, CFlashMem::kReadArray);
    EXPECT_EQ(fresh.statusReg, 0x80);
    EXPECT_EQ(fresh.flashSize, 0x200000u);
    EXPECT_EQ(fresh.geometry, 0);
    const auto array = fresh.Array();
    EXPECT_TRUE(std::all_of(array.begin(), array.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

// A chip whose array nobody prepared reads, programs and erases as one that starts erased.
TEST_F(FlashTest, AnUntouchedArrayReadsProgramsAndErasesAsErased) {
    EXPECT_EQ(Read(0x40000), 0xFF);
    EXPECT_EQ(flash.ByteAt(0x1FFFFF), 0xFF);
    Erase(0x40000);
    Write(0, 0xFF);
    EXPECT_EQ(Read(0x40000), 0xFF);
    Program(0x40001, 0x5A);
    Write(0, 0xFF);
    EXPECT_EQ(Read(0x40001), 0x5A);
    EXPECT_EQ(Read(0x40002), 0xFF);
    EXPECT_EQ(flash.ByteAt(0x40001), 0x5A);
}

TEST_F(FlashTest, ReadArrayDrivesTheAddressedByte) {
    flash.Array()[0x123456] = 0x3C;
    EXPECT_EQ(Read(0x123456), 0x3C);
    EXPECT_EQ(Read(0x123457), 0xFF);
}

TEST_F(FlashTest, IdentifierAtAddressesZeroAndOneOnly) {
    Write(0, 0x90);
    EXPECT_EQ(flash.cmdState, CFlashMem::kReadIdentifier);
    EXPECT_EQ(Read(0), 0x89);
    EXPECT_EQ(Read(1), 0xD3);
    EXPECT_EQ(Read(2), 0xD3); // other addresses leave the byte of the last read
    Write(0, 0xFF);
    EXPECT_EQ(Read(0), 0xFF); // back to the array
}

TEST_F(FlashTest, ProgrammingOnlyClearsBits) {
    struct Case {
        std::uint8_t old;
        std::uint8_t data;
        std::uint8_t stored;
    };
    constexpr Case kCases[] = {{0xF0, 0x0F, 0x00}, {0xFF, 0x5A, 0x5A}, {0x5A, 0xFF, 0x5A}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.data} << " over " << int{c.old});
        flash.Array()[0x30000] = c.old;
        Program(0x30000, c.data);
        EXPECT_EQ(flash.ByteAt(0x30000), c.stored);
        EXPECT_EQ(flash.cmdState, CFlashMem::kReadStatus);
        EXPECT_EQ(Read(0x30000), 0x80); // the read-status state drives the status: ready
        Write(0, 0xFF);
        EXPECT_EQ(Read(0x30000), c.stored);
    }
}

// The data byte needs a whole strobe pulse after the setup command; a read cycle in between
// starts the wait again.
TEST_F(FlashTest, ProgramDataWaitsForTheStrobePulse) {
    Write(0x4000, 0x10);
    Write(0x4000, 0x00); // no pulse yet: ignored
    EXPECT_EQ(flash.ByteAt(0x4000), 0xFF);
    EXPECT_EQ(flash.cmdState, CFlashMem::kProgramSetup);

    flash.SetWriteEnable(1);
    flash.FlashWrite(0x4000, 0x00); // strobe inactive: no write cycle at all
    EXPECT_EQ(flash.ByteAt(0x4000), 0xFF);

    flash.SetWriteEnable(0); // the pulse is complete
    Read(0x4000);            // ... but a read cycle in the setup state forgets it
    Write(0x4000, 0x00);
    EXPECT_EQ(flash.ByteAt(0x4000), 0xFF);

    Pulse();
    Write(0x4000, 0x00);
    EXPECT_EQ(flash.ByteAt(0x4000), 0x00);
}

TEST_F(FlashTest, EraseWithConfirmFillsTheWholeBlock) {
    auto array = flash.Array();
    std::fill(array.begin() + 0xF000, array.begin() + 0x21000, std::uint8_t{0});
    Erase(0x12345);
    EXPECT_EQ(flash.cmdState, CFlashMem::kReadStatus);
    EXPECT_EQ(Read(0), 0x80);
    EXPECT_EQ(flash.ByteAt(0xFFFF), 0x00);
    EXPECT_TRUE(std::all_of(array.begin() + 0x10000, array.begin() + 0x20000,
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(flash.ByteAt(0x20000), 0x00);
}

TEST_F(FlashTest, EraseSetupWithoutConfirmIsASequenceError) {
    flash.Array()[0x50000] = 0;
    Write(0x50000, 0x20);
    Write(0x50000, 0xD0); // no strobe pulse after the setup: ignored
    EXPECT_EQ(flash.cmdState, CFlashMem::kEraseSetup);
    Pulse();
    Write(0x50000, 0x33); // no command: ignored, the setup still waits
    EXPECT_EQ(flash.cmdState, CFlashMem::kEraseSetup);
    Write(0x50000, 0xFF);
    EXPECT_EQ(flash.cmdState, CFlashMem::kEraseSequenceError);
    EXPECT_EQ(flash.statusReg, 0xB0); // ready, erase error, program error
    EXPECT_EQ(flash.ByteAt(0x50000), 0x00);
}

TEST_F(FlashTest, ConfirmAfterAnIgnoredByteStillErases) {
    flash.Array()[0x50000] = 0;
    Write(0x50000, 0x20);
    Pulse();
    Write(0x50000, 0x33);
    Write(0x50000, 0xD0);
    EXPECT_EQ(flash.ByteAt(0x50000), 0xFF);
}

TEST_F(FlashTest, LockedBootBlockRefusesProgramAndErase) {
    flash.bootUnlocked = 0;
    flash.Array()[0x1FFF] = 0xF0;
    Program(0x1FFF, 0x00);
    EXPECT_EQ(flash.ByteAt(0x1FFF), 0xF0);
    EXPECT_EQ(flash.statusReg, 0x92); // ready, program error, block locked

    Erase(0x0000);
    EXPECT_EQ(flash.ByteAt(0x1FFF), 0xF0);
    EXPECT_EQ(flash.statusReg, 0xB2); // and erase error

    // Above the boot block both work, and a success clears its own error bits.
    Program(0x2000, 0x00);
    EXPECT_EQ(flash.ByteAt(0x2000), 0x00);
    EXPECT_EQ(flash.statusReg, 0xA0);
    Erase(0x2000);
    EXPECT_EQ(flash.ByteAt(0x2000), 0xFF);
    EXPECT_EQ(flash.statusReg, 0x80);

    flash.SetPower(0); // power off unlocks
    EXPECT_EQ(flash.bootUnlocked, 1);
}

TEST_F(FlashTest, ClearStatusReturnsToReadArrayWithAReadyStatus) {
    Write(0, 0x20);
    Pulse();
    Write(0, 0x70); // sequence error
    ASSERT_EQ(flash.statusReg, 0xB0);
    Write(0x77, 0x50);
    EXPECT_EQ(flash.cmdState, CFlashMem::kReadArray);
    flash.Array()[0x77] = 0x42;
    EXPECT_EQ(Read(0x77), 0x42);
    EXPECT_EQ(Status(), 0x80);
}

TEST_F(FlashTest, CommandsWithoutAnOperationFallBackToReadArray) {
    constexpr std::uint8_t kCommands[] = {0xD0, 0xB0, 0xFF};
    for (const std::uint8_t command : kCommands) {
        Write(0, 0x70);
        Write(0, command);
        EXPECT_EQ(flash.cmdState, CFlashMem::kReadArray) << std::hex << int{command};
    }
    Write(0, 0x70);
    Write(0, 0x00); // outside the command set
    EXPECT_EQ(flash.cmdState, CFlashMem::kReadStatus);
}

// Each line that is wrong for the cycle makes the chip ignore it.
TEST(FlashLinesTest, CyclesNeedTheirLineLevels) {
    struct Lines {
        const char* name;
        int power, chipEnable, outputEnable, writeEnable;
        bool writes, reads;
    };
    constexpr Lines kCases[] = {
        {"write cycle", 1, 0, 1, 0, true, false},   {"read cycle", 1, 0, 0, 1, false, true},
        {"unpowered", 0, 0, 1, 0, false, false},    {"not selected", 1, 1, 1, 0, false, false},
        {"both enables", 1, 0, 0, 0, false, false}, {"neither", 1, 0, 1, 1, false, false},
    };
    for (const Lines& c : kCases) {
        SCOPED_TRACE(c.name);
        CFlashMem flash;
        flash.SetPower(c.power);
        flash.SetChipEnable(c.chipEnable);
        flash.SetOutputEnable(c.outputEnable);
        flash.SetWriteEnable(c.writeEnable);
        flash.FlashWrite(0, 0x90);
        EXPECT_EQ(flash.cmdState, c.writes ? CFlashMem::kReadIdentifier : CFlashMem::kReadArray);
        flash.Array()[1] = 0x11;
        std::uint8_t byte = 0x5A;
        flash.FlashRead(1, byte);
        EXPECT_EQ(byte, c.reads ? 0x11 : 0x5A);
    }
}

TEST_F(FlashTest, PowerOffResetsTheCommandStateButKeepsTheArray) {
    Program(0x8000, 0x12);
    Write(0, 0x90);
    flash.statusReg = 0xB2;
    flash.SetPower(0);
    EXPECT_EQ(flash.cmdState, CFlashMem::kReadArray);
    EXPECT_EQ(flash.statusReg, 0x80);
    flash.SetPower(1);
    EXPECT_EQ(Read(0x8000), 0x12);
}

TEST_F(FlashTest, TheSizeInUseBoundsEveryAccess) {
    flash.flashSize = 0x10000;
    flash.Array()[0x0000] = 0x3C;
    flash.Array()[0x10000] = 0x00;
    EXPECT_EQ(Read(0x0000), 0x3C);
    EXPECT_EQ(Read(0x10000), 0x3C); // past the size: the byte of the previous read stays
    Program(0x10001, 0x00);
    EXPECT_EQ(flash.ByteAt(0x10001), 0xFF);
    EXPECT_EQ(flash.statusReg, 0x80);
    Erase(0x10000); // the block reaches past the size in use
    EXPECT_EQ(flash.ByteAt(0x10000), 0x00);
    flash.Array()[0x8000] = 0x00;
    Erase(0x8000); // layout 0: 0x0000..0xFFFF is one block, inside the size
    EXPECT_EQ(flash.ByteAt(0x8000), 0xFF);
}

TEST(FlashBlocksTest, LayoutsSplitTheArrayIntoLargeAndSmallBlocks) {
    struct Case {
        int geometry;
        std::uint32_t address;
        std::uint32_t start;
        std::uint32_t length;
    };
    constexpr Case kCases[] = {
        {0, 0x06FFFF, 0x060000, 0x10000}, {0, 0x070000, 0x070000, 0x2000},
        {0, 0x1FFFFF, 0x1FE000, 0x2000},  {2, 0x0EFFFF, 0x0E0000, 0x10000},
        {2, 0x0F2345, 0x0F2000, 0x2000},  {4, 0x1EFFFF, 0x1E0000, 0x10000},
        {4, 0x1F4000, 0x1F4000, 0x2000},  {1, 0x00FFFF, 0x00E000, 0x2000},
        {1, 0x010000, 0x010000, 0x10000}, {3, 0x001234, 0x000000, 0x2000},
        {5, 0x1FFFFF, 0x1F0000, 0x10000}, {6, 0x012345, 0x012345, 0},
    };
    CFlashMem flash;
    for (const Case& c : kCases) {
        flash.geometry = c.geometry;
        const CFlashMem::Block block = flash.BlockBounds(c.address);
        EXPECT_EQ(block.start, c.start)
            << "layout " << c.geometry << std::hex << " at " << c.address;
        EXPECT_EQ(block.length, c.length)
            << "layout " << c.geometry << std::hex << " at " << c.address;
    }
}

} // namespace
} // namespace tq580
