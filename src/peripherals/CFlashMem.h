// The external parallel flash memory of the second core family.
//
// The core reaches it through a 23-bit address, a data byte and four control lines. Bytes
// written while the write strobe is active are commands (read array, read identifier, read
// status, clear status, program, block erase); a read cycle drives the byte the current command
// state selects. Programming can only clear bits; an erase sets a whole block back to 0xFF. The
// array lives in memory only: nothing loads or saves it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tq580 {

class CFlashMem {
public:
    static constexpr std::uint32_t kCapacity = 0x200000; // 2 MiB
    static constexpr std::uint32_t kBootBlockEnd = 0x2000;

    // Status register bits.
    static constexpr std::uint8_t kReady = 0x80;
    static constexpr std::uint8_t kEraseSuspended = 0x40;
    static constexpr std::uint8_t kEraseError = 0x20;
    static constexpr std::uint8_t kProgramError = 0x10;
    static constexpr std::uint8_t kProgramSuspended = 0x04;
    static constexpr std::uint8_t kBlockLocked = 0x02;

    // Command states (cmdState).
    static constexpr std::uint8_t kReadArray = 0;
    static constexpr std::uint8_t kReadStatus = 1;
    static constexpr std::uint8_t kReadIdentifier = 2;
    static constexpr std::uint8_t kProgramSetup = 3;
    static constexpr std::uint8_t kEraseSetup = 9;
    static constexpr std::uint8_t kEraseSequenceError = 10;
    static constexpr std::uint8_t kErase = 11;

    // Write-enable edges seen since a setup command (edgeState).
    static constexpr std::uint8_t kNoEdge = 0;
    static constexpr std::uint8_t kStrobeHigh = 1;
    static constexpr std::uint8_t kStrobeCycled = 2; // high and then low again: data may follow

    struct Block {
        std::uint32_t start;
        std::uint32_t length; // 0 for an unknown layout
    };

    // 2 MiB of erased bytes (0xFF) in block layout 0, all of it in use; unpowered, every line 0,
    // in the read-array state with the boot block unlocked.
    CFlashMem();
    virtual ~CFlashMem() = default;
    CFlashMem(const CFlashMem&) = delete;
    CFlashMem& operator=(const CFlashMem&) = delete;

    // The four control lines. Power 0 also returns the chip to read array with a clean status
    // and an unlocked boot block. Chip, output and write enable are active at 0.
    void SetPower(int level);
    void SetChipEnable(int level) { chipEnable = level; }
    void SetOutputEnable(int level) { outputEnable = level; }
    void SetWriteEnable(int level);

    // A write cycle: a command byte, or the data byte of a program sequence. Ignored unless the
    // chip is powered and selected with its outputs off and the write strobe active.
    void FlashWrite(std::uint32_t address, std::uint8_t byte);
    // A read cycle: runs the action of the current command state and returns the driven byte in
    // `byte`. Outside a valid cycle (powered, selected, outputs on, strobe inactive) `byte`
    // keeps the value the caller passed.
    void FlashRead(std::uint32_t address, std::uint8_t& byte);

    // The erase block that holds an address, by the block layout: types 0, 2 and 4 have
    // 64 KiB blocks up to 0x70000, 0xF0000 or 0x1F0000 and 8 KiB blocks above; types 1, 3
    // and 5 have 8 KiB blocks below 0x10000 and 64 KiB blocks above.
    Block BlockBounds(std::uint32_t address) const;

    // The whole array (kCapacity bytes), for inspection and for preparing its contents.
    std::span<std::uint8_t, kCapacity> Array() {
        return std::span<std::uint8_t, kCapacity>(Cells(), kCapacity);
    }
    std::uint8_t ByteAt(std::uint32_t address) const {
        return address < kCapacity && flashData ? flashData[address] : std::uint8_t{0xFF};
    }

    // ---- State -----------------------------------------------------------------------------
    int geometry = 0;                    // block layout 0 to 5
    std::uint32_t flashSize = kCapacity; // bytes of the array in use
    int chipEnable = 0;
    int outputEnable = 0;
    int writeEnable = 0;
    int power = 0;
    int bootUnlocked = 1; // 1: the lowest 8 KiB can be programmed and erased
    std::uint8_t statusReg = kReady;
    std::array<std::uint8_t, 2> identifier{0x89, 0xD3}; // manufacturer code, device code
    std::uint8_t outputByte = 0;
    // kCapacity bytes, made at the first write: until then the array reads erased (0xFF), and
    // the chips that have no flash never pay for 2 MiB of it.
    std::unique_ptr<std::uint8_t[]> flashData;
    std::uint8_t cmdState = kReadArray;
    std::uint8_t edgeState = kNoEdge;

private:
    std::uint8_t* Cells();
    bool WriteCycleValid() const;
    bool ReadCycleValid() const;
    void RunStateAction(std::uint32_t address);
    void ProgramByte(std::uint32_t address, std::uint8_t byte);
    void EraseBlock(std::uint32_t address);
};

} // namespace tq580
