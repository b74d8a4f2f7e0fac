// Compares the whole state of two chips, unit by unit, and reports the first few differences.
#pragma once

#include "engine/CEmuEngine.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>

namespace tq580::test {

// Everything a pass can change: execution state, every register and memory cell, the units'
// counters and flags, the key lists. Differences go to `out`, at most `limit` of them.
inline std::size_t ChipDifferences(const CEmuEngine& a, const CEmuEngine& b, std::string& out,
                                   std::size_t limit = 10) {
    // Every difference is counted, including those past `limit`, so the return value is the full
    // count while `out` holds only the first `limit` lines.
    std::size_t found = 0;
    const auto note = [&](const std::string& what, long long x, long long y) {
        // The post-increment counts each difference but writes a line only while the count before
        // it is below the limit: with limit 10, the eleventh difference finds found at 10, writes
        // nothing and leaves found at 11.
        if (x != y && found++ < limit) {
            out += what + ": " + std::to_string(x) + " / " + std::to_string(y) + "\n";
        }
    };
    const CCpu& p = a.Cpu();
    const CCpu& q = b.Cpu();
    note("passes", static_cast<long long>(a.Passes()), static_cast<long long>(b.Passes()));
    note("runState", static_cast<int>(p.GetRunState()), static_cast<int>(q.GetRunState()));
    note("pc", p.GetPC(), q.GetPC());
    note("cyclePhase", p.cyclePhase, q.cyclePhase);
    note("instrCycles", p.instrCycles, q.instrCycles);
    note("repeatCount", p.repeatCount, q.repeatCount);
    note("repeatStart", p.repeatStart, q.repeatStart);
    note("totalCycles", p.totalCycles, q.totalCycles);
    note("dataBreakHit", p.dataBreakHit, q.dataBreakHit);
    // Both chips are read with a's sizes here and in the other loops, so the two chips must have
    // the same layout.
    for (std::size_t r = 0; r < p.sfr.regs.size(); ++r) {
        note("reg " + std::to_string(r), p.sfr.regs[r], q.sfr.regs[r]);
    }
    for (std::size_t r = 0; r < p.sfr.windowRegs.size(); ++r) {
        note("window reg " + std::to_string(r), p.sfr.windowRegs[r], q.sfr.windowRegs[r]);
    }
    for (std::size_t i = 0; i < p.sfr.portLatch.size(); ++i) {
        note("port latch " + std::to_string(i), p.sfr.portLatch[i], q.sfr.portLatch[i]);
    }
    note("internalAccess", p.sfr.internalAccess, q.sfr.internalAccess);
    // The hold counts are compared on their own, so the loop below can compare just the holds both
    // lists have.
    note("holds", static_cast<long long>(p.sfr.Holds().size()),
         static_cast<long long>(q.sfr.Holds().size()));
    for (std::size_t i = 0; i < p.sfr.Holds().size() && i < q.sfr.Holds().size(); ++i) {
        const HOLDKEY& h = p.sfr.Holds()[i];
        const HOLDKEY& k = q.sfr.Holds()[i];
        // Each hold is packed into one number, (reg * 8 + bit) * 2 + value: reg 3, bit 5, value 1
        // gives 59. The packing tells holds apart while bit stays below 8 and value is 0 or 1.
        note("hold " + std::to_string(i), (h.reg * 8 + h.bit) * 2 + h.value,
             (k.reg * 8 + k.bit) * 2 + k.value);
    }
    for (std::size_t i = 0; i < p.commonRam.size(); ++i) {
        note("common RAM " + std::to_string(i), p.commonRam[i], q.commonRam[i]);
    }
    for (std::size_t i = 0; i < CCpu::kBankedCells; ++i) {
        note("banked RAM " + std::to_string(i), p.bankedRam[i], q.bankedRam[i]);
    }
    for (unsigned bank = 0; bank < CLCDRam::kBanks; ++bank) {
        for (unsigned address = 0; address < CLCDRam::kAddresses; ++address) {
            note("LCD " + std::to_string(bank) + ":" + std::to_string(address),
                 p.lcd.ReadCell(bank, address), q.lcd.ReadCell(bank, address));
        }
    }
    const CAlu& u = p.alu;
    const CAlu& v = q.alu;
    note("alu result", u.result, v.result);
    note("alu carry", u.carry, v.carry);
    // Both operands share one line as operandA * 256 + operandB, so either operand differing shows
    // as a difference here.
    note("alu operands", u.operandA * 256 + u.operandB, v.operandA * 256 + v.operandB);
    for (std::size_t n = 0; n < p.timers.size(); ++n) {
        const CTimer& s = p.timers[n];
        const CTimer& t = q.timers[n];
        // The 2LL keeps the packing in long long, and the overflow flag sits in the lowest bit.
        note("timer " + std::to_string(n), s.counter * 2LL + s.overflow,
             t.counter * 2LL + t.overflow);
    }
    // Clocks are compared only by equality, so a mismatch reads "1 / 0" with no values. The
    // schedule and the key lists below are reported the same way.
    note("clock", p.clock == q.clock ? 0 : 1, 0);
    note("service schedule", p.serviceSchedule == q.serviceSchedule ? 0 : 1, 0);
    note("services", static_cast<long long>(p.serviceSchedule.Services()),
         static_cast<long long>(q.serviceSchedule.Services()));
    note("keys", p.keyStatus.Keys() == q.keyStatus.Keys() ? 0 : 1, 0);
    note("applied", p.keyStatus.Applied() == q.keyStatus.Applied() ? 0 : 1, 0);
    note("release posted", p.keyStatus.ReleasePending(), q.keyStatus.ReleasePending());
    note("hold mode", p.keyStatus.HoldMode(), q.keyStatus.HoldMode());
    const CFlashMem& f = p.flash;
    const CFlashMem& g = q.flash;
    // The four flash lines are packed as bits, power highest: power and chip enable set with the
    // other two clear gives 12.
    note("flash lines", f.power * 8 + f.chipEnable * 4 + f.outputEnable * 2 + f.writeEnable,
         g.power * 8 + g.chipEnable * 4 + g.outputEnable * 2 + g.writeEnable);
    note("flash command", f.cmdState * 256 + f.edgeState, g.cmdState * 256 + g.edgeState);
    note("flash status", f.statusReg * 256 + f.outputByte, g.statusReg * 256 + g.outputByte);
    note("flash layout", f.geometry * 2 + f.bootUnlocked, g.geometry * 2 + g.bootUnlocked);
    note("flash size", f.flashSize, g.flashSize);
    for (std::uint32_t address = 0; address < CFlashMem::kCapacity; ++address) {
        if (f.ByteAt(address) != g.ByteAt(address)) { // no message built for the equal bytes
            note("flash byte " + std::to_string(address), f.ByteAt(address), g.ByteAt(address));
        }
    }
    return found;
}

// A mismatch is a nonfatal failure, so the test goes on, and its message lists at most the default
// ten differences.
inline void ExpectSameChip(const CEmuEngine& a, const CEmuEngine& b) {
    std::string differences;
    EXPECT_EQ(ChipDifferences(a, b, differences), 0u) << differences;
}

} // namespace tq580::test
