/*
 * Tests the LCD memory model CLCDRam, a grid of kBanks by kAddresses cells addressed by bank and
 * address. Cells are filled with a position-dependent pattern through WriteCell, then checked
 * through ReadCell or the two ReadBank overloads, which copy one bank into a caller's array of
 * words. Coordinates outside the grid must be ignored on write and read as 0, and ReadBank must
 * leave its destination untouched for them. The last test runs a writer thread against a reader
 * and checks that only whole written values appear.
 */
#include "peripherals/CLCDRam.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <thread>
#include <utility>

namespace tq580 {
namespace {

constexpr unsigned kBanks = CLCDRam::kBanks;
constexpr unsigned kAddresses = CLCDRam::kAddresses;

// A byte that differs between neighbouring addresses and between banks at the same address.
int Pattern(unsigned bank, unsigned address) {
    // The +1 means bank 0, address 0 reads 1, so a filled grid never matches a cleared one there.
    // At one address, two banks differ by 17 times their bank difference. For banks 0 to 7 as used
    // below that is at most 119, so the & 0xFF never folds two banks together. Bank 7, address 135
    // gives 135 + 119 + 1 = 255.
    return static_cast<int>((address + 17U * bank + 1U) & 0xFFU);
}

void FillWithPattern(CLCDRam& ram) {
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        for (unsigned address = 0; address < kAddresses; ++address) {
            ram.WriteCell(bank, address, Pattern(bank, address));
        }
    }
}

void ExpectPattern(const CLCDRam& ram) {
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        for (unsigned address = 0; address < kAddresses; ++address) {
            ASSERT_EQ(ram.ReadCell(bank, address), Pattern(bank, address))
                << "bank " << bank << " address " << address;
        }
    }
}

void ExpectAllZero(const CLCDRam& ram) {
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        for (unsigned address = 0; address < kAddresses; ++address) {
            ASSERT_EQ(ram.ReadCell(bank, address), 0) << "bank " << bank << " address " << address;
        }
    }
}

// Coordinates just past each edge and far outside; none may alias a real cell.
constexpr std::array<std::pair<unsigned, unsigned>, 9> kOutside{{
    {0, 136},
    {0, 255},
    {7, 136},
    {8, 0},
    {8, 135},
    {255, 0},
    {0, UINT_MAX},
    {UINT_MAX, 0},
    {UINT_MAX, UINT_MAX},
}};

TEST(LcdRamTest, ConstructorClearsMemoryThatHeldGarbage) {
    // Placement new over bytes filled with 0xA5 shows that the constructor itself zeroes the cells
    // rather than relying on zeroed storage. The destructor must then be called by hand.
    alignas(CLCDRam) unsigned char storage[sizeof(CLCDRam)];
    std::memset(storage, 0xA5, sizeof storage);
    auto* ram = new (storage) CLCDRam;
    ExpectAllZero(*ram);
    ram->~CLCDRam();
}

TEST(LcdRamTest, WrittenValueReadsBack) {
    CLCDRam ram;
    FillWithPattern(ram);
    ExpectPattern(ram);

    // The two corner cells are overwritten, and their neighbours must still hold the pattern, so a
    // write touches one cell only.
    ram.WriteCell(0, 0, 255);
    ram.WriteCell(7, 135, 0x80);
    EXPECT_EQ(ram.ReadCell(0, 0), 255);
    EXPECT_EQ(ram.ReadCell(7, 135), 0x80);
    EXPECT_EQ(ram.ReadCell(0, 1), Pattern(0, 1));
    EXPECT_EQ(ram.ReadCell(7, 134), Pattern(7, 134));
}

TEST(LcdRamTest, WriteOutsideTheArrayChangesNothing) {
    CLCDRam ram;
    FillWithPattern(ram);
    // ExpectPattern afterwards shows that none of these outside writes landed on a real cell.
    for (const auto& [bank, address] : kOutside) {
        ram.WriteCell(bank, address, 0x3C);
    }
    ExpectPattern(ram);
}

TEST(LcdRamTest, ReadOutsideTheArrayIsZero) {
    CLCDRam ram;
    // Every real cell holds 0xFF, so a 0 from an outside read cannot come from aliasing a real
    // cell.
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        for (unsigned address = 0; address < kAddresses; ++address) {
            ram.WriteCell(bank, address, 0xFF);
        }
    }
    for (const auto& [bank, address] : kOutside) {
        EXPECT_EQ(ram.ReadCell(bank, address), 0) << "bank " << bank << " address " << address;
    }
}

TEST(LcdRamTest, ReadBankCopiesThatBankInAddressOrder) {
    CLCDRam ram;
    FillWithPattern(ram);
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        // One spare word past the end shows that exactly kAddresses words are written.
        std::array<std::uint32_t, kAddresses + 1> viaPointer{};
        viaPointer.fill(0xDEADBEEFU);
        ram.ReadBank(bank, viaPointer.data());

        std::array<std::uint32_t, kAddresses> viaSpan{};
        ram.ReadBank(bank, std::span<std::uint32_t, kAddresses>(viaSpan));

        for (unsigned address = 0; address < kAddresses; ++address) {
            const auto expected = static_cast<std::uint32_t>(Pattern(bank, address));
            ASSERT_EQ(viaPointer[address], expected) << "bank " << bank << " address " << address;
            ASSERT_EQ(viaSpan[address], expected) << "bank " << bank << " address " << address;
        }
        EXPECT_EQ(viaPointer[kAddresses], 0xDEADBEEFU);
    }
}

TEST(LcdRamTest, ReadBankOutsideTheArrayLeavesDestinationAsItWas) {
    CLCDRam ram;
    FillWithPattern(ram);
    for (unsigned bank : {8U, 9U, 255U, UINT_MAX}) {
        std::array<std::uint32_t, kAddresses> destination{};
        destination.fill(0xDEADBEEFU);
        // Both overloads run on the same destination, and each must leave every 0xDEADBEEF word in
        // place.
        ram.ReadBank(bank, destination.data());
        ram.ReadBank(bank, std::span<std::uint32_t, kAddresses>(destination));
        for (std::uint32_t word : destination) {
            ASSERT_EQ(word, 0xDEADBEEFU) << "bank " << bank;
        }
    }
}

TEST(LcdRamTest, ClearAllZeroesEveryCell) {
    CLCDRam ram;
    FillWithPattern(ram);
    ram.ClearAll();
    ExpectAllZero(ram);
}

// The readout copies banks on its own thread while the emulation thread writes. Each cell must
// be read whole: only values that were actually written may be seen. Built with
// -fsanitize=thread this test also shows that the cell accesses do not race.
TEST(LcdRamTest, ReaderThreadSeesOnlyWrittenValues) {
    auto ram = std::make_unique<CLCDRam>();
    constexpr int kRounds = 200;

    // Odd rounds write 0xAA and even rounds write 0x55 over the whole grid. Any other value the
    // reader sees would be a torn cell. 0 is also allowed because the cells start cleared.
    std::thread writer([&ram] {
        for (int round = 1; round <= kRounds; ++round) {
            for (unsigned bank = 0; bank < kBanks; ++bank) {
                for (unsigned address = 0; address < kAddresses; ++address) {
                    ram->WriteCell(bank, address, (round & 1) != 0 ? 0xAA : 0x55);
                }
            }
        }
    });

    std::array<std::uint32_t, kAddresses> copy{};
    bool onlyWrittenValues = true;
    for (int pass = 0; pass < kRounds; ++pass) {
        for (unsigned bank = 0; bank < kBanks; ++bank) {
            ram->ReadBank(bank, copy.data());
            for (std::uint32_t word : copy) {
                // The result is gathered in one flag while the writer runs and checked once after
                // the join.
                onlyWrittenValues =
                    onlyWrittenValues && (word == 0 || word == 0xAA || word == 0x55);
            }
            const int cell = ram->ReadCell(bank, 0);
            onlyWrittenValues = onlyWrittenValues && (cell == 0 || cell == 0xAA || cell == 0x55);
        }
    }
    // Joining first ensures every round has finished, so each cell must hold the last round's
    // value.
    writer.join();

    EXPECT_TRUE(onlyWrittenValues);
    // The last round is even, so it left 0x55 everywhere.
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        for (unsigned address = 0; address < kAddresses; ++address) {
            ASSERT_EQ(ram->ReadCell(bank, address), 0x55);
        }
    }
}

} // namespace
} // namespace tq580
