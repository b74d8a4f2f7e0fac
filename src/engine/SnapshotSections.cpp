/*
 * Defines the file's eight sections in kSections, in the order they appear in the file. Each
 * section is a tag with a writer and a reader over ChipSnapshot, and each reader takes the fields
 * back in its writer's order. Readers reject values the chip could not hold on any model and leave
 * the per-model limits to SnapshotLimits. Counts read from the file are checked against fixed
 * maxima and against the bytes left before anything is resized, so a bad count fails before a
 * large allocation. DecodeSnapshot gives each reader exactly its section's bytes and checks
 * afterwards that all of them were consumed.
 */
#include "engine/SnapshotSections.h"

#include "core/CCpu.h"
#include "engine/CEmuEngine.h"
#include "model/InstructionSet.h"

#include <algorithm>
#include <string>

namespace tq580 {
namespace {

// Bounds the counts before the model is known: the model's own limits (its key matrix) are
// checked once the snapshot's identity matches the engine's (SnapshotLimits.cpp).
constexpr std::uint32_t kMaxKeys = 1024;
constexpr std::int32_t kMaxRepeat = 255; // the most a repeat instruction asks for
constexpr std::int32_t kByteMax = 0xFF;  // an 8-bit cell or latch

SnapshotProblem Problem(SnapshotError error, std::string message) {
    return {error, std::move(message)};
}

// Gives messages such as "run state out of range"; DecodeSnapshot later adds the section tag in
// front.
SnapshotProblem BadValue(const char* what) {
    return Problem(SnapshotError::BadValue, std::string(what) + " out of range");
}

// The chip runs its system clock with divider 1 (0 counts as 1) in mode 1, and nothing changes
// that, so its counters only take the values below. Any other state could hold the core's ticks
// back for good, and a pass would never end.
bool IsReachableClock(const std::array<std::int32_t, 6>& clock) {
    // For example, {1, 0, 1, 1, 0, 1} passes, while a divider of 2 or a sub count of 1 fails.
    const auto [divider, mainTick, subTick, mainCount, subCount, mode] = clock;
    const auto isBit = [](std::int32_t v) { return v == 0 || v == 1; };
    return isBit(divider) && mode == 1 && isBit(mainTick) && isBit(subTick) && isBit(mainCount) &&
           subCount == 0;
}

// A count field that must equal `expected`, then that many i32 cells.
bool ReadCells(ByteReader& in, std::uint32_t expected, std::vector<std::int32_t>& cells) {
    // The count must equal the fixed size. A mismatch returns false before resize, so the file
    // never chooses how large the vector gets.
    if (in.U32() != expected) {
        return false;
    }
    cells.resize(expected);
    // A read past the frame leaves the reader not Ok. This function does not check that;
    // DecodeSnapshot does after the reader returns.
    for (std::int32_t& c : cells) {
        c = in.I32();
    }
    return true;
}

// Writes the count that ReadCells requires to equal the expected size, so a vector of any other
// size produces a file that will not load.
void WriteCells(ByteWriter& out, std::span<const std::int32_t> cells) {
    out.U32(static_cast<std::uint32_t>(cells.size()));
    for (const std::int32_t c : cells) {
        out.I32(c);
    }
}

bool IsBit(std::int32_t v) {
    return v == 0 || v == 1;
}
bool IsByte(std::int32_t v) {
    return v >= 0 && v <= kByteMax;
}

// The arithmetic unit's fields as its operations leave them: bytes and flags, and the second
// operand of a subtraction, which keeps 256 - (B + borrow) unmasked (CAlu::Sub).
bool IsReachableAlu(const std::array<std::int32_t, 10>& alu) {
    const auto [carryIn, operandB, operandA, result, carry, digitCarry, zero, overflow, ge, le] =
        alu;
    // operandB may reach 256. For example, B = 0 with borrow 0 leaves 256 - 0 = 256, one above a
    // byte, while B = 255 with borrow 1 leaves 0.
    return IsBit(carryIn) && operandB >= 0 && operandB <= kByteMax + 1 && IsByte(operandA) &&
           IsByte(result) && IsBit(carry) && IsBit(digitCarry) && IsBit(zero) && IsBit(overflow) &&
           IsBit(ge) && IsBit(le);
}

bool IsPin(int reg, int bit) {
    // A pin is a register number below 256 and a bit from 0 to 7.
    return reg >= 0 && reg < 256 && bit >= 0 && bit < 8;
}
bool IsPackedPin(int pin) {
    // Packed as (reg << 8) | bit. For example, 0x0203 is register 2, bit 3, while 0x10000 fails
    // because its register would be 256. The non-negative test comes before the shift.
    return pin >= 0 && IsPin(pin >> 8, pin & 0xFF);
}

// ---- IDNT: what the engine must match -------------------------------------------------------

void WriteIdentity(ByteWriter& out, const ChipSnapshot& s) {
    const SnapshotIdentity& id = s.identity;
    out.I32(id.bankCount);
    out.I32(id.lcdBankCount);
    out.I32(id.line3Option);
    out.I32(id.line7Option);
    out.I32(id.commonRamSize);
    out.I32(id.imageWords);
    out.U64(id.programHash);
}

// No checks here: CompareIdentity compares every field with the engine's own and rejects any value
// other than the engine's.
SnapshotProblem ReadIdentity(ByteReader& in, ChipSnapshot& s) {
    SnapshotIdentity& id = s.identity;
    id.bankCount = in.I32();
    id.lcdBankCount = in.I32();
    id.line3Option = in.I32();
    id.line7Option = in.I32();
    id.commonRamSize = in.I32();
    id.imageWords = in.I32();
    id.programHash = in.U64();
    return {};
}

// ---- EXEC: execution state and the arithmetic unit -------------------------------------------

void WriteExecution(ByteWriter& out, const ChipSnapshot& s) {
    // The order must match ReadExecution field for field; totalCycles is the only unsigned field.
    out.I32(s.runState);
    out.I32(s.cyclePhase);
    out.I32(s.instrCycles);
    out.I32(s.repeatCount);
    out.I32(s.repeatStart);
    out.U32(s.totalCycles);
    out.I32(s.dataBreakHit);
    for (const std::int32_t v : s.alu) {
        out.I32(v);
    }
}

// Fields are read first and checked afterwards. When this reader reports nothing, a failed read
// shows up in DecodeSnapshot as a length mismatch.
SnapshotProblem ReadExecution(ByteReader& in, ChipSnapshot& s) {
    s.runState = in.I32();
    s.cyclePhase = in.I32();
    s.instrCycles = in.I32();
    s.repeatCount = in.I32();
    s.repeatStart = in.I32();
    s.totalCycles = in.U32();
    s.dataBreakHit = in.I32();
    for (std::int32_t& v : s.alu) {
        v = in.I32();
    }
    // Accepts only the integers from MainClock's value to Halt's, which ApplySnapshot then casts
    // back to RunState.
    if (s.runState < static_cast<int>(RunState::MainClock) ||
        s.runState > static_cast<int>(RunState::Halt)) {
        return BadValue("run state");
    }
    // The core counts the cycles of the instruction under way up to its length; a length no
    // instruction has would hold a slice for billions of cycles.
    if (s.instrCycles < 1 || s.instrCycles > MaxInstructionCycles() || s.cyclePhase < 1 ||
        s.cyclePhase > s.instrCycles) {
        return BadValue("instruction cycles");
    }
    if (s.repeatCount < 0 || s.repeatCount > kMaxRepeat) {
        return BadValue("repeat count");
    }
    if (!IsBit(s.dataBreakHit)) {
        return BadValue("data breakpoint flag");
    }
    if (!IsReachableAlu(s.alu)) {
        return BadValue("arithmetic unit");
    }
    return {};
}

// ---- REGS: the register file ------------------------------------------------------------------

void WriteRegisters(ByteWriter& out, const ChipSnapshot& s) {
    WriteCells(out, s.regs);
    WriteCells(out, s.windowRegs);
    out.I32(s.internalAccess);
    for (const std::int32_t v : s.portLatch) {
        out.I32(v);
    }
    out.U32(static_cast<std::uint32_t>(s.holdKeys.size()));
    for (const auto& h : s.holdKeys) {
        for (const std::int32_t v : h) {
            out.I32(v);
        }
    }
}

SnapshotProblem ReadRegisters(ByteReader& in, ChipSnapshot& s) {
    // The register and window counts must equal the layout's fixed sizes. Their values depend on
    // the model and are checked in SnapshotLimits.
    if (!ReadCells(in, CSFRRam::kCells, s.regs) ||
        !ReadCells(in, CSFRRam::kWindowCells, s.windowRegs)) {
        return Problem(SnapshotError::BadLength, "register count out of range");
    }
    s.internalAccess = in.I32();
    for (std::int32_t& v : s.portLatch) {
        v = in.I32();
    }
    if (!IsBit(s.internalAccess)) {
        return BadValue("internal access flag");
    }
    if (!std::all_of(s.portLatch.begin(), s.portLatch.end(), IsByte)) {
        return BadValue("port latch");
    }
    const std::uint32_t holds = in.U32();
    // Each held key is three i32 fields, 12 bytes, so a count above the remaining bytes divided by
    // 12 cannot be real. With 100 bytes left at most 8 are allowed, and the check fails before
    // resize.
    if (holds > kMaxKeys || holds > in.Remaining() / 12) {
        return Problem(SnapshotError::BadLength, "held key count out of range");
    }
    s.holdKeys.resize(holds);
    for (auto& h : s.holdKeys) {
        for (std::int32_t& v : h) {
            v = in.I32();
        }
        if (!IsPin(h[0], h[1])) {
            return BadValue("held key pin");
        }
        if (!IsBit(h[2])) {
            return BadValue("held key level");
        }
    }
    return {};
}

// ---- MEMS: common RAM, banked RAM with the stack, LCD RAM -------------------------------------

void WriteMemories(ByteWriter& out, const ChipSnapshot& s) {
    WriteCells(out, s.commonRam);
    WriteCells(out, s.bankedRam);
    WriteCells(out, s.lcd);
}

SnapshotProblem ReadMemories(ByteReader& in, ChipSnapshot& s) {
    // All three blocks have fixed sizes. Common RAM is always stored at kMaxCommonRam cells, and
    // SnapshotLimits requires the cells past the model's own size to be 0.
    if (!ReadCells(in, CCpu::kMaxCommonRam, s.commonRam) ||
        !ReadCells(in, CCpu::kBankedCells, s.bankedRam) ||
        !ReadCells(in, CLCDRam::kBanks * CLCDRam::kAddresses, s.lcd)) {
        return Problem(SnapshotError::BadLength, "memory size out of range");
    }
    // LCD RAM holds the byte last written to a cell. The register and RAM cells' widths depend
    // on the model, and are checked with it.
    if (!std::all_of(s.lcd.begin(), s.lcd.end(), IsByte)) {
        return BadValue("LCD cell");
    }
    return {};
}

// ---- UNIT: timers, system clock, service schedule ----------------------------------------------

void WriteUnits(ByteWriter& out, const ChipSnapshot& s) {
    // Timers come first, then the six clock fields, then the schedule; ReadUnits reads them in
    // this order.
    for (const TimerState& t : s.timers) {
        out.U32(t.counter);
        out.I32(t.overflow);
    }
    for (const std::int32_t v : s.clock) {
        out.I32(v);
    }
    out.U64(s.schedule.phase);
    out.U64(s.schedule.services);
    out.U32(s.schedule.everyNth);
    out.U32(s.schedule.checks);
    out.U8(s.schedule.due ? 1 : 0);
}

SnapshotProblem ReadUnits(ByteReader& in, ChipSnapshot& s) {
    for (TimerState& t : s.timers) {
        t.counter = in.U32();
        t.overflow = in.I32();
        if (t.overflow != 0 && t.overflow != 1) {
            return BadValue("timer overflow flag");
        }
    }
    for (std::int32_t& v : s.clock) {
        v = in.I32();
    }
    if (!IsReachableClock(s.clock)) {
        return BadValue("system clock");
    }
    s.schedule.phase = in.U64();
    s.schedule.services = in.U64();
    s.schedule.everyNth = in.U32();
    s.schedule.checks = in.U32();
    const std::uint8_t due = in.U8();
    // Any byte other than 1 makes due false here, and values above 1 are rejected just below.
    s.schedule.due = due == 1;
    // phase must be below kPassesPerCycle. When everyNth is nonzero, checks must be below it: with
    // everyNth 4, checks of 0 to 3 pass and 4 fails. With everyNth 0, any checks value passes.
    if (s.schedule.phase >= ServiceSchedule::kPassesPerCycle || due > 1 ||
        (s.schedule.everyNth != 0 && s.schedule.checks >= s.schedule.everyNth)) {
        return BadValue("service schedule");
    }
    return {};
}

// ---- KEYS: the pressed keys, hold mode, releases posted
// ------------------------------------------

void WriteKeys(ByteWriter& out, const ChipSnapshot& s) {
    // Each key goes out as an x, y, applied triple, indexing applied by the key's position.
    // applied must therefore have at least as many entries as keys.
    out.I32(s.keys.holdMode);
    out.U32(static_cast<std::uint32_t>(s.keys.keys.size()));
    for (std::size_t i = 0; i < s.keys.keys.size(); ++i) {
        out.I32(s.keys.keys[i].x);
        out.I32(s.keys.keys[i].y);
        out.I32(s.keys.applied[i]);
    }
    out.U32(static_cast<std::uint32_t>(s.keys.releases.size()));
    for (const auto& r : s.keys.releases) {
        for (const int v : r) {
            out.I32(v);
        }
    }
}

SnapshotProblem ReadKeys(ByteReader& in, ChipSnapshot& s) {
    s.keys.holdMode = in.I32();
    if (!IsBit(s.keys.holdMode)) {
        return BadValue("hold mode");
    }
    const std::uint32_t keys = in.U32();
    // Each key entry is x, y and applied, 12 bytes, so 60 bytes left allows at most 5 keys.
    if (keys > kMaxKeys || keys > in.Remaining() / 12) {
        return Problem(SnapshotError::BadLength, "key count out of range");
    }
    s.keys.keys.resize(keys);
    // keys and applied are resized together so their indexes stay matched.
    s.keys.applied.resize(keys);
    for (std::uint32_t i = 0; i < keys; ++i) {
        s.keys.keys[i].x = in.I32();
        s.keys.keys[i].y = in.I32();
        s.keys.applied[i] = in.I32();
        if (!IsPackedPin(s.keys.keys[i].x) || !IsPackedPin(s.keys.keys[i].y) ||
            (s.keys.applied[i] != 0 && s.keys.applied[i] != 1)) {
            return BadValue("key");
        }
    }
    const std::uint32_t releases = in.U32();
    // A release is four i32 fields, 16 bytes.
    if (releases > kMaxKeys || releases > in.Remaining() / 16) {
        return Problem(SnapshotError::BadLength, "release count out of range");
    }
    s.keys.releases.resize(releases);
    for (auto& r : s.keys.releases) {
        for (int& v : r) {
            v = in.I32();
        }
        if (!IsPin(r[0], r[1]) || !IsPin(r[2], r[3])) {
            return BadValue("key release");
        }
    }
    return {};
}

// ---- FLSH: the second family's flash: lines, command state, the written pages
// --------------------

void WriteFlash(ByteWriter& out, const ChipSnapshot& s) {
    const FlashState& f = s.flash;
    out.I32(f.geometry);
    out.U32(f.flashSize);
    out.I32(f.chipEnable);
    out.I32(f.outputEnable);
    out.I32(f.writeEnable);
    out.I32(f.power);
    out.I32(f.bootUnlocked);
    out.U8(f.statusReg);
    out.U8(f.outputByte);
    out.U8(f.cmdState);
    out.U8(f.edgeState);
    out.U8(f.arrayMade ? 1 : 0);
    out.U32(static_cast<std::uint32_t>(f.pages.size()));
    for (const auto& [page, bytes] : f.pages) {
        out.U32(page);
        out.Raw(bytes);
    }
}

SnapshotProblem ReadFlash(ByteReader& in, ChipSnapshot& s) {
    // The flash fields are written for every snapshot, whether or not arrayMade is set.
    FlashState& f = s.flash;
    f.geometry = in.I32();
    f.flashSize = in.U32();
    f.chipEnable = in.I32();
    f.outputEnable = in.I32();
    f.writeEnable = in.I32();
    f.power = in.I32();
    f.bootUnlocked = in.I32();
    f.statusReg = in.U8();
    f.outputByte = in.U8();
    f.cmdState = in.U8();
    f.edgeState = in.U8();
    const std::uint8_t made = in.U8();
    f.arrayMade = made == 1;
    // The four control lines and the boot block's lock are levels.
    const bool levels = IsBit(f.chipEnable) && IsBit(f.outputEnable) && IsBit(f.writeEnable) &&
                        IsBit(f.power) && IsBit(f.bootUnlocked);
    // geometry must be 0 to 5, the size at most the array capacity, and the command and edge
    // states no higher than CFlashMem's kErase and kStrobeCycled.
    if (f.geometry < 0 || f.geometry > 5 || f.flashSize > CFlashMem::kCapacity || !levels ||
        f.cmdState > CFlashMem::kErase || f.edgeState > CFlashMem::kStrobeCycled || made > 1) {
        return BadValue("flash state");
    }
    const std::uint32_t pages = in.U32();
    // Each page costs its number plus its data, kPageBytes + 4 bytes. Pages are accepted only when
    // an array exists.
    if (pages > CFlashMem::kCapacity / FlashState::kPageBytes ||
        pages > in.Remaining() / (FlashState::kPageBytes + 4) || (pages != 0 && !f.arrayMade)) {
        return Problem(SnapshotError::BadLength, "flash page count out of range");
    }
    f.pages.resize(pages);
    std::uint32_t next = 0; // pages in rising order, each once
    for (auto& [page, bytes] : f.pages) {
        page = in.U32();
        // Every page's data is exactly kPageBytes, so no length is stored per page.
        const std::span<const std::uint8_t> data = in.Raw(FlashState::kPageBytes);
        bytes.assign(data.begin(), data.end());
        // page >= next rejects both a repeat and a step back; after page 5, next is 6, so 5 again
        // fails. page is below the page count here, so page + 1 cannot wrap.
        if (page < next || page >= CFlashMem::kCapacity / FlashState::kPageBytes) {
            return BadValue("flash page");
        }
        next = page + 1;
    }
    return {};
}

// ---- ENGN: the engine's counters ---------------------------------------------------------------

void WriteEngine(ByteWriter& out, const ChipSnapshot& s) {
    out.U64(s.passes);
    out.U32(s.sliceCounter);
    out.U8(s.passBegun ? 1 : 0);
}

SnapshotProblem ReadEngine(ByteReader& in, ChipSnapshot& s) {
    s.passes = in.U64();
    s.sliceCounter = in.U32();
    const std::uint8_t begun = in.U8();
    s.passBegun = begun == 1;
    // sliceCounter may equal kPassesPerPacingWait but not exceed it; passes has no bound.
    if (s.sliceCounter > CEmuEngine::kPassesPerPacingWait || begun > 1) {
        return BadValue("engine counters");
    }
    return {};
}

// This is the order of sections in the file. EncodeSnapshot writes them in this order,
// DecodeSnapshot expects them in it, and it pairs frame i with entry i. Reordering the entries
// therefore changes the format.
constexpr SnapshotSection kSections[] = {
    {"IDNT", WriteIdentity, ReadIdentity},   {"EXEC", WriteExecution, ReadExecution},
    {"REGS", WriteRegisters, ReadRegisters}, {"MEMS", WriteMemories, ReadMemories},
    {"UNIT", WriteUnits, ReadUnits},         {"KEYS", WriteKeys, ReadKeys},
    {"FLSH", WriteFlash, ReadFlash},         {"ENGN", WriteEngine, ReadEngine},
};

} // namespace

// A view over the static array, so the span stays valid for the whole program.
std::span<const SnapshotSection> SnapshotSections() {
    return kSections;
}

} // namespace tq580
