// Everything a chip snapshot holds, as plain values: what the chip computes with and what the
// engine counts. Capture fills it from a stopped engine; Apply writes it back into one whose
// model, sizes and image are the same (SnapshotFile checks that before anything is applied).
//
// Not held, because model selection and the image already fix it: program memory (the image's
// identity stands for it), the register map and every table derived from it, sfrCount, the
// flash's identifier bytes. Not held, because it belongs to the debugger and not to the chip:
// data and program breakpoints. The watchdog has no state.
#pragma once

#include "core/ServiceSchedule.h"
#include "peripherals/CKeyStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tq580 {

class CEmuEngine;

// What the snapshot must match in the engine it is loaded into.
struct SnapshotIdentity {
    int family = 0;
    std::string modelName;
    int bankCount = 0;
    int lcdBankCount = 0;
    int line3Option = 0;
    int line7Option = 0;
    int commonRamSize = 0;
    std::int32_t imageWords = 0;
    std::uint64_t programHash = 0; // FNV-1a 64 of the program words the image reaches

    friend bool operator==(const SnapshotIdentity&, const SnapshotIdentity&) = default;
};

struct TimerState {
    std::uint32_t counter = 0;
    int overflow = 0;
};

struct FlashState {
    // The array is held in pages of this many bytes, only those that are not all erased.
    static constexpr std::uint32_t kPageBytes = 4096;

    int geometry = 0;
    std::uint32_t flashSize = 0;
    int chipEnable = 0;
    int outputEnable = 0;
    int writeEnable = 0;
    int power = 0;
    int bootUnlocked = 0;
    std::uint8_t statusReg = 0;
    std::uint8_t outputByte = 0;
    std::uint8_t cmdState = 0;
    std::uint8_t edgeState = 0;
    bool arrayMade = false; // false: never written, every byte reads erased
    // The pages of the array that hold anything but erased bytes, by page index.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> pages;
};

struct ChipSnapshot {
    SnapshotIdentity identity;

    // Execution.
    int runState = 1;
    int cyclePhase = 1;
    int instrCycles = 1;
    int repeatCount = 0;
    int repeatStart = 0;
    std::uint32_t totalCycles = 0;
    int dataBreakHit = 0;
    std::array<std::int32_t, 10> alu{}; // carryIn, operandB, operandA, result, carry,
                                        // digitCarry, zero, overflow, ge, le

    // Register file.
    std::vector<std::int32_t> regs;       // CSFRRam::kCells
    std::vector<std::int32_t> windowRegs; // CSFRRam::kWindowCells
    int internalAccess = 0;
    std::array<std::int32_t, 5> portLatch{};
    std::vector<std::array<std::int32_t, 3>> holdKeys; // reg, bit, value

    // Memories.
    std::vector<std::int32_t> commonRam; // CCpu::kMaxCommonRam
    std::vector<std::int32_t> bankedRam; // CCpu::kBankedCells, the stack cells among them
    std::vector<std::int32_t> lcd;       // CLCDRam::kBanks × kAddresses, bank by bank

    // Units.
    std::array<TimerState, 3> timers{};
    std::array<std::int32_t, 6> clock{}; // divider, mainTick, subTick, mainCount, subCount, mode
    ServiceSchedule::Saved schedule;
    CKeyStatus::Saved keys;
    FlashState flash;

    // The engine's counters.
    std::uint64_t passes = 0;
    std::uint32_t sliceCounter = 0;
    bool passBegun = false;
};

// The identity of what the engine has selected and loaded now.
SnapshotIdentity CurrentIdentity(const CEmuEngine& engine);

// The state of a stopped engine.
ChipSnapshot CaptureSnapshot(const CEmuEngine& engine);

// Writes a snapshot whose identity matches CurrentIdentity(engine) into the stopped engine.
void ApplySnapshot(CEmuEngine& engine, const ChipSnapshot& snapshot);

} // namespace tq580
