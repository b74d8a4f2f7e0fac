// Copies the chip's state out of a stopped engine and back in.

#include "engine/ByteStream.h"
#include "engine/CEmuEngine.h"
#include "engine/SnapshotState.h"

#include <algorithm>

namespace tq580 {
namespace {

// The program words an image reaches: the second family runs an image padded to twice its
// length.
std::uint64_t ProgramHash(const CEmuEngine& engine) {
    const CCpu& cpu = engine.Chip();
    // For kFamily1 the word count is doubled, so 1000 image words reach 2000. A negative count is
    // taken as 0.
    const std::uint64_t reached =
        std::uint64_t(std::max(engine.ImageWords(), 0)) * (cpu.family == kFamily1 ? 2 : 1);
    // Bounded by kProgramWords, so the loop reads no address at or above it, however large the
    // image count.
    const std::uint32_t words =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(reached, kProgramWords));
    Fnv1a64 hash;
    for (std::uint32_t a = 0; a < words; ++a) {
        // Each word is hashed low byte first, so the hash depends only on the word values and not
        // on the host's byte order.
        const std::uint16_t w = cpu.ReadProgramWord(a);
        hash.Add(static_cast<std::uint8_t>(w));
        hash.Add(static_cast<std::uint8_t>(w >> 8));
    }
    return hash.Value();
}

// Copies the flash lines and command state, plus only the pages that hold some byte other than
// 0xFF. An array that is mostly 0xFF therefore takes little room in the file.
FlashState CaptureFlash(const CFlashMem& f) {
    FlashState s{f.geometry,
                 f.flashSize,
                 f.chipEnable,
                 f.outputEnable,
                 f.writeEnable,
                 f.power,
                 f.bootUnlocked,
                 f.statusReg,
                 f.outputByte,
                 f.cmdState,
                 f.edgeState,
                 f.flashData != nullptr,
                 {}};
    // With no array allocated there are no pages to store. arrayMade false tells ApplyFlash to
    // drop the engine's array.
    if (!s.arrayMade) {
        return s;
    }
    const std::uint8_t* cells = f.flashData.get();
    for (std::uint32_t page = 0; page < CFlashMem::kCapacity / FlashState::kPageBytes; ++page) {
        const std::uint8_t* first = cells + std::size_t{page} * FlashState::kPageBytes;
        const std::uint8_t* last = first + FlashState::kPageBytes;
        // A page that is all 0xFF is left out, and ApplyFlash recreates it by filling the whole
        // array with 0xFF before copying the stored pages.
        if (std::any_of(first, last, [](std::uint8_t b) { return b != 0xFF; })) {
            s.pages.emplace_back(page, std::vector<std::uint8_t>(first, last));
        }
    }
    return s;
}

void ApplyFlash(CFlashMem& f, const FlashState& s) {
    f.geometry = s.geometry;
    f.flashSize = s.flashSize;
    f.chipEnable = s.chipEnable;
    f.outputEnable = s.outputEnable;
    f.writeEnable = s.writeEnable;
    f.power = s.power;
    f.bootUnlocked = s.bootUnlocked;
    f.statusReg = s.statusReg;
    f.outputByte = s.outputByte;
    f.cmdState = s.cmdState;
    f.edgeState = s.edgeState;
    // Mirrors CaptureFlash: a snapshot with no array leaves the engine with none, rather than with
    // the cells it held before.
    if (!s.arrayMade) {
        f.flashData.reset();
        return;
    }
    const std::span<std::uint8_t, CFlashMem::kCapacity> cells = f.Array();
    // The whole array is set to 0xFF first, so pages the snapshot left out end up all 0xFF instead
    // of keeping the engine's previous contents.
    std::fill(cells.begin(), cells.end(), std::uint8_t{0xFF});
    for (const auto& [page, bytes] : s.pages) {
        // Page p lands at byte p * kPageBytes. ReadFlash has checked that p is below kCapacity /
        // kPageBytes and that each page is exactly kPageBytes, so the copy stays inside the array.
        std::copy(bytes.begin(), bytes.end(),
                  cells.begin() + std::size_t{page} * FlashState::kPageBytes);
    }
}

} // namespace

// These are the values a snapshot must agree with to go into this engine; LoadSnapshot compares
// the decoded identity against them.
SnapshotIdentity CurrentIdentity(const CEmuEngine& engine) {
    const CCpu& cpu = engine.Chip();
    return {cpu.family,        cpu.modelName,       cpu.bankCount,
            cpu.lcdBankCount,  cpu.line3Option,     cpu.line7Option,
            cpu.commonRamSize, engine.ImageWords(), ProgramHash(engine)};
}

ChipSnapshot CaptureSnapshot(const CEmuEngine& engine) {
    const CCpu& cpu = engine.Chip();
    ChipSnapshot s;
    s.identity = CurrentIdentity(engine);

    // Stored as an int. ReadExecution limits it to the RunState range before ApplySnapshot casts
    // it back.
    s.runState = static_cast<int>(cpu.GetRunState());
    s.cyclePhase = cpu.cyclePhase;
    s.instrCycles = cpu.instrCycles;
    s.repeatCount = cpu.repeatCount;
    s.repeatStart = cpu.repeatStart;
    s.totalCycles = cpu.totalCycles;
    s.dataBreakHit = cpu.dataBreakHit;
    const CAlu& a = cpu.alu;
    // The ten ALU fields are kept in a fixed order. ApplySnapshot reads them back by index 0..9 in
    // the same order, and IsReachableAlu unpacks them the same way, so these lists must change
    // together.
    s.alu = {a.carryIn,    a.operandB, a.operandA, a.result, a.carry,
             a.digitCarry, a.zero,     a.overflow, a.ge,     a.le};

    s.regs.assign(cpu.sfr.regs.begin(), cpu.sfr.regs.end());
    s.windowRegs.assign(cpu.sfr.windowRegs.begin(), cpu.sfr.windowRegs.end());
    s.internalAccess = cpu.sfr.internalAccess;
    std::copy(cpu.sfr.portLatch.begin(), cpu.sfr.portLatch.end(), s.portLatch.begin());
    // Each held key goes out as a reg, bit, value triple, in the order ApplySnapshot reads back as
    // h[0], h[1], h[2].
    for (const HOLDKEY& h : cpu.sfr.Holds()) {
        s.holdKeys.push_back({h.reg, h.bit, h.value});
    }

    s.commonRam.assign(cpu.commonRam.begin(), cpu.commonRam.end());
    s.bankedRam.assign(cpu.bankedRam.get(), cpu.bankedRam.get() + CCpu::kBankedCells);
    for (unsigned bank = 0; bank < CLCDRam::kBanks; ++bank) {
        for (unsigned address = 0; address < CLCDRam::kAddresses; ++address) {
            // The LCD cells are read bank by bank, so cell (bank, address) sits at index bank *
            // kAddresses + address. ApplySnapshot uses that same index with WriteCell.
            s.lcd.push_back(cpu.lcd.ReadCell(bank, address));
        }
    }

    for (std::size_t n = 0; n < s.timers.size(); ++n) {
        s.timers[n] = {cpu.timers[n].counter, cpu.timers[n].overflow};
    }
    const CSystemClock& c = cpu.clock;
    // Six clock fields, which ApplySnapshot restores by index 0..5 in this order.
    s.clock = {c.divider, c.mainTick, c.subTick, c.mainCount, c.subCount, c.mode};
    s.schedule = cpu.serviceSchedule.Save();
    s.keys = cpu.keyStatus.Save();
    s.flash = CaptureFlash(cpu.flash);

    // The engine's run counters travel with the chip state, so the pass count and slice counter
    // carry on after a load.
    const CEmuEngine::RunCounters counters = engine.Counters();
    s.passes = counters.passes;
    s.sliceCounter = counters.sliceCounter;
    s.passBegun = counters.passBegun;
    return s;
}

// Writes every part of s into the engine's chip and counters. It does no checking of its own and
// relies on DecodeSnapshot and CheckSnapshotLimits having accepted s, including the sizes of its
// vectors.
void ApplySnapshot(CEmuEngine& engine, const ChipSnapshot& s) {
    CCpu& cpu = engine.Cpu();
    cpu.SetRunState(static_cast<RunState>(s.runState));
    cpu.cyclePhase = s.cyclePhase;
    cpu.instrCycles = s.instrCycles;
    cpu.repeatCount = s.repeatCount;
    cpu.repeatStart = s.repeatStart;
    cpu.totalCycles = s.totalCycles;
    cpu.dataBreakHit = s.dataBreakHit;
    CAlu& a = cpu.alu;
    a.carryIn = s.alu[0];
    a.operandB = s.alu[1];
    a.operandA = s.alu[2];
    a.result = s.alu[3];
    a.carry = s.alu[4];
    a.digitCarry = s.alu[5];
    a.zero = s.alu[6];
    a.overflow = s.alu[7];
    a.ge = s.alu[8];
    a.le = s.alu[9];

    // Stored cell by cell, past the write handlers: the cells already hold what the handlers
    // made of the writes that led to them.
    std::copy(s.regs.begin(), s.regs.end(), cpu.sfr.regs.begin());
    std::copy(s.windowRegs.begin(), s.windowRegs.end(), cpu.sfr.windowRegs.begin());
    cpu.sfr.internalAccess = s.internalAccess;
    std::copy(s.portLatch.begin(), s.portLatch.end(), cpu.sfr.portLatch.begin());
    // Cleared first, so the list ends up holding exactly the snapshot's held keys.
    cpu.sfr.holdKeys.clear();
    for (const auto& h : s.holdKeys) {
        cpu.sfr.holdKeys.push_back({h[0], h[1], h[2]});
    }

    std::copy(s.commonRam.begin(), s.commonRam.end(), cpu.commonRam.begin());
    // ReadMemories required exactly kBankedCells entries, so this copy fills the banked block
    // exactly.
    std::copy(s.bankedRam.begin(), s.bankedRam.end(), cpu.bankedRam.get());
    for (unsigned bank = 0; bank < CLCDRam::kBanks; ++bank) {
        for (unsigned address = 0; address < CLCDRam::kAddresses; ++address) {
            cpu.lcd.WriteCell(bank, address, s.lcd[bank * CLCDRam::kAddresses + address]);
        }
    }

    for (std::size_t n = 0; n < s.timers.size(); ++n) {
        cpu.timers[n].counter = s.timers[n].counter;
        cpu.timers[n].overflow = s.timers[n].overflow;
    }
    CSystemClock& c = cpu.clock;
    c.divider = s.clock[0];
    c.mainTick = s.clock[1];
    c.subTick = s.clock[2];
    c.mainCount = s.clock[3];
    c.subCount = s.clock[4];
    c.mode = s.clock[5];
    cpu.serviceSchedule.Restore(s.schedule);
    cpu.keyStatus.Restore(s.keys);
    ApplyFlash(cpu.flash, s.flash);

    engine.RestoreCounters({s.passes, s.sliceCounter, s.passBegun});
}

} // namespace tq580
