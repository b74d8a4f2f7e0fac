/*
 * Emulates the command state machine of the parallel flash. FlashWrite classifies a byte with
 * ClassOf, moves cmdState with NextState and runs RunStateAction; FlashRead runs the current
 * state's action and returns outputByte. After a program or erase setup, SetWriteEnable records
 * the write-enable pulse in edgeState, and the next write is taken only once that pulse has gone
 * high and then low. The cell array is allocated by Cells on the first program and stays lazily
 * erased until then.
 */
#include "peripherals/CFlashMem.h"

#include <algorithm>

namespace tq580 {
namespace {

// Command classes of a written byte.
enum class Command : std::uint8_t {
    None,
    ReadArray,      // 0xFF
    ProgramSetup,   // 0x10, 0x40
    EraseSetup,     // 0x20
    Confirm,        // 0xD0
    Suspend,        // 0xB0
    ReadStatus,     // 0x70
    ClearStatus,    // 0x50
    ReadIdentifier, // 0x90
};

// Bytes not listed here classify as None, which FlashWrite ignores without changing state.
Command ClassOf(std::uint8_t byte) {
    switch (byte) {
    case 0xFF:
        return Command::ReadArray;
    case 0x10:
    case 0x40:
        return Command::ProgramSetup;
    case 0x20:
        return Command::EraseSetup;
    case 0xD0:
        return Command::Confirm;
    case 0xB0:
        return Command::Suspend;
    case 0x70:
        return Command::ReadStatus;
    case 0x50:
        return Command::ClearStatus;
    case 0x90:
        return Command::ReadIdentifier;
    default:
        return Command::None;
    }
}

// After an erase setup only the confirm starts the erase; any other command is a sequence
// error. From every other state a command selects its state directly; the confirm and the
// suspend have nothing to confirm or suspend there and fall back to read array.
std::uint8_t NextState(std::uint8_t state, Command command) {
    // For example, erase setup followed by 0xFF gives kEraseSequenceError, not read array.
    if (state == CFlashMem::kEraseSetup) {
        return command == Command::Confirm ? CFlashMem::kErase : CFlashMem::kEraseSequenceError;
    }
    switch (command) {
    case Command::ProgramSetup:
        return CFlashMem::kProgramSetup;
    case Command::EraseSetup:
        return CFlashMem::kEraseSetup;
    case Command::ReadStatus:
        return CFlashMem::kReadStatus;
    case Command::ReadIdentifier:
        return CFlashMem::kReadIdentifier;
    case Command::ReadArray:
    case Command::Confirm:
    case Command::Suspend:
    case Command::ClearStatus:
    case Command::None:
        break;
    }
    return CFlashMem::kReadArray;
}

constexpr std::uint32_t kSmallBlock = 0x2000;
constexpr std::uint32_t kLargeBlock = 0x10000;

} // namespace

CFlashMem::CFlashMem() = default;

// The first call allocates kCapacity bytes filled with 0xFF, so the contents look the same through
// ByteAt before and after allocation.
std::uint8_t* CFlashMem::Cells() {
    if (!flashData) {
        flashData = std::make_unique<std::uint8_t[]>(kCapacity);
        std::fill_n(flashData.get(), kCapacity, std::uint8_t{0xFF});
    }
    return flashData.get();
}

// Only power 0 resets the state; powering back up keeps whatever the chip held.
void CFlashMem::SetPower(int level) {
    power = level;
    if (level == 0) {
        statusReg = kReady;
        cmdState = kReadArray;
        bootUnlocked = 1;
    }
}

// The data byte of a program sequence may only follow a complete strobe pulse (high, then low
// again) after the setup command, so the edges are tracked only while a setup waits.
void CFlashMem::SetWriteEnable(int level) {
    writeEnable = level;
    if (cmdState != kProgramSetup && cmdState != kEraseSetup) {
        return;
    }
    // A low level counts as a completed pulse only after a high has been seen, so a write enable
    // that stays low after the setup never makes the pulse complete.
    if (level != 0) {
        edgeState = kStrobeHigh;
    } else if (edgeState != kNoEdge) {
        edgeState = kStrobeCycled;
    }
}

bool CFlashMem::WriteCycleValid() const {
    // Chip enable and write enable are active at 0; output enable must be inactive (non-zero).
    return power != 0 && chipEnable == 0 && outputEnable != 0 && writeEnable == 0;
}

bool CFlashMem::ReadCycleValid() const {
    return power != 0 && chipEnable == 0 && outputEnable == 0 && writeEnable != 0;
}

void CFlashMem::FlashWrite(std::uint32_t address, std::uint8_t byte) {
    if (!WriteCycleValid()) {
        return;
    }
    // Once the data byte is programmed, the state becomes read status, so the following reads
    // return the status register.
    if (cmdState == kProgramSetup && edgeState == kStrobeCycled) {
        statusReg &= static_cast<std::uint8_t>(~(kReady | kProgramSuspended)); // busy
        ProgramByte(address, byte);
        statusReg |= kReady;
        cmdState = kReadStatus;
        return;
    }
    // An erase setup also needs the completed pulse before its confirm byte is accepted; without
    // it the byte is dropped and the state is unchanged.
    if ((cmdState == kProgramSetup || cmdState == kEraseSetup) && edgeState != kStrobeCycled) {
        return; // a setup waits for its strobe pulse
    }
    const Command command = ClassOf(byte);
    if (command == Command::None) {
        return;
    }
    // Clear status zeroes every bit, including ready. NextState then selects read array, and
    // RunStateAction sets ready again, leaving 0x80.
    if (command == Command::ClearStatus) {
        statusReg = 0;
    }
    cmdState = NextState(cmdState, command);
    RunStateAction(address);
}

void CFlashMem::FlashRead(std::uint32_t address, std::uint8_t& byte) {
    if (!ReadCycleValid()) {
        return;
    }
    RunStateAction(address);
    byte = outputByte;
}

void CFlashMem::RunStateAction(std::uint32_t address) {
    switch (cmdState) {
    case kReadArray:
        statusReg |= kReady;
        // Addresses at or past flashSize leave outputByte at its previous value.
        if (address < flashSize) {
            outputByte = ByteAt(address);
        }
        return;
    case kReadStatus:
        statusReg |= kReady;
        outputByte = statusReg;
        return;
    case kReadIdentifier:
        statusReg |= kReady;
        if (address < identifier.size()) {
            outputByte = identifier[address];
        }
        return;
    case kProgramSetup:
    case kEraseSetup:
        // Entering a setup clears the recorded edges, so the pulse must come after the setup
        // command.
        edgeState = kNoEdge;
        statusReg |= kReady;
        return;
    // Every read in this state sets both error bits again; only a new command leaves the state.
    case kEraseSequenceError:
        statusReg |= kReady | kEraseError | kProgramError;
        return;
    // The block erased is the one that holds the address of the confirm write.
    case kErase:
        statusReg &= static_cast<std::uint8_t>(~(kReady | kEraseSuspended)); // busy
        EraseBlock(address);
        statusReg |= kReady;
        cmdState = kReadStatus;
        return;
    default:
        return;
    }
}

void CFlashMem::ProgramByte(std::uint32_t address, std::uint8_t byte) {
    if (address >= flashSize) {
        return;
    }
    if (bootUnlocked == 0 && address < kBootBlockEnd) {
        statusReg |= kProgramError | kBlockLocked;
        return;
    }
    // An AND can only clear bits: programming 0xF0 over 0x3C leaves 0x30.
    Cells()[address] &= byte;
    statusReg &= static_cast<std::uint8_t>(~(kProgramError | kBlockLocked));
}

void CFlashMem::EraseBlock(std::uint32_t address) {
    if (bootUnlocked == 0 && address < kBootBlockEnd) {
        statusReg |= kEraseError | kBlockLocked;
        return;
    }
    const Block block = BlockBounds(address);
    // The sum is done in 64 bits so that it cannot wrap; a block reaching past flashSize is left
    // unerased, and the status bits are not changed.
    if (std::uint64_t{block.start} + block.length > flashSize) {
        return;
    }
    if (flashData) { // an array never written is erased already
        std::fill_n(flashData.get() + block.start, block.length, std::uint8_t{0xFF});
    }
    statusReg &= static_cast<std::uint8_t>(~(kEraseError | kBlockLocked));
}

// For layout 0, address 0x71234 is at or above 0x70000, so it is in an 8 KiB block that starts at
// 0x70000. For layout 1, address 0x12345 is in a 64 KiB block that starts at 0x10000.
CFlashMem::Block CFlashMem::BlockBounds(std::uint32_t address) const {
    std::uint32_t length = 0;
    switch (geometry) {
    case 0:
    case 2:
    case 4: {
        // Only indexes 0, 2 and 4 are read; the zero entries are never used.
        constexpr std::uint32_t kLargeEnd[] = {0x70000, 0, 0xF0000, 0, 0x1F0000};
        length = address < kLargeEnd[geometry] ? kLargeBlock : kSmallBlock;
        break;
    }
    case 1:
    case 3:
    case 5:
        length = address < 0x10000 ? kSmallBlock : kLargeBlock;
        break;
    // A length of 0 makes EraseBlock fill nothing while still clearing the error bits.
    default:
        return {address, 0};
    }
    // Masking with the length aligns the address down, which works because both lengths are powers
    // of two.
    return {address & ~(length - 1), length};
}

} // namespace tq580
