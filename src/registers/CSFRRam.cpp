/*
 * Sets up the register file and runs its slower write paths. SetUp points the file at a model's
 * register map and derives per-register roles, port slots and the plainStore table from it. It
 * then clears both arrays and replays the model's initial writes. After that, WriteReg stores
 * plain registers inline and sends the rest through WriteHandled to the model's handler. Held key
 * bits are kept in holdKeys and copied into the main array by ApplyHolds.
 */
#include "registers/CSFRRam.h"

#include "model/ChipModel.h"

#include <algorithm>

namespace tq580 {

// Until SetUp runs, the map is that of the no-family model, so map is never null.
CSFRRam::CSFRRam() : map(&ChipModelFor(kFamilyNone, {}).Map()) {
    // Key holds are rare and few; reserving once keeps HoldAdd off the allocator in practice.
    holdKeys.reserve(16);
}

void CSFRRam::SetUp(RegisterFileHost* newHost, CRamBPM* newWatch, const ChipModel& model) {
    host = newHost;
    internalAccess = 0;
    portLatch.fill(0);
    holdKeys.clear();

    map = &model.Map();
    watch = newWatch;
    // The window state and roles are set before the initial writes, because WriteReg routes by
    // plainStore and ReadReg checks the window.
    hasWindow = map->window.Exists();
    windowReg = hasWindow ? map->window.reg : 0;
    BuildRoles();

    // The arrays are sized for every register index, so "allocating" a model's register file
    // is clearing it; cells beyond the model's count stay 0 and are never dumped.
    for (RegisterCell& cell : regs) {
        cell = 0;
    }
    for (RegisterCell& cell : windowRegs) {
        cell = 0;
    }
    // Initial writes go through WriteReg after the cells are cleared, so they pass through the new
    // watch and the model's handler like any firmware write.
    for (const InitialWrite& w : map->initialWrites) {
        WriteReg(w.reg, w.value);
    }
}

void CSFRRam::BuildRoles() {
    roles.fill(0);
    portSlots.fill(PortSlot{});
    auto mark = [this](std::uint8_t r, std::uint8_t flag) {
        if (r != kNoReg) {
            roles[r] |= flag;
        }
    };
    mark(map->bsr, kRoleBank);
    mark(map->bsr1, kRoleBank);
    mark(map->bsr2, kRoleBank);
    mark(map->fsr1, kRolePointer);
    mark(map->fsr2, kRolePointer);
    for (const TimerRegs& t : map->timers) {
        mark(t.run.reg, kRoleTimerRun);
    }
    if (map->lcdBankLimit) {
        mark(map->lcdBank, kRoleLcdBank);
    }
    for (std::uint8_t r : map->holdPorts) {
        mark(r, kRoleHoldPort);
    }
    for (std::uint8_t r : map->forcedPorts) {
        mark(r, kRoleForcedPort);
    }

    BuildPortSlots();
    for (unsigned r = 0; r < kCells; ++r) {
        // Unsigned subtraction wraps any r below 37 to a large number, so only 37 to 63 count as
        // windowed.
        const bool windowed = hasWindow && r - kWindowBase < kWindowCells;
        // A register is plain only if it lies below regCount and has no role, port slot or window.
        // A register at regCount or above is therefore never plain and reaches WriteHandled, which
        // drops it.
        plainStore[r] =
            r < map->regCount && roles[r] == 0 && portSlots[r].role == PortRole::None && !windowed;
    }
}

void CSFRRam::BuildPortSlots() {
    // Family 1 stores its port registers plainly; models 0 to 4 compose them.
    if (map->handler == HandlerKind::Family1 || map->handler == HandlerKind::None) {
        return;
    }
    auto slot = [this](std::uint8_t r, PortRole role, int port) {
        if (r != kNoReg) {
            portSlots[r] = {role, static_cast<std::uint8_t>(port)};
        }
    };
    for (int k = 0; k < 3; ++k) {
        const PortRegs& p = map->ports[k];
        if (p.pullLevel == kNoReg) {
            continue; // model 4's P0 is composed from its configuration register instead
        }
        slot(p.data, PortRole::Data, k);
        slot(p.pullLevel, PortRole::PullLevel, k);
        slot(p.direction, PortRole::Direction, k);
    }
    slot(map->p3, PortRole::NibbleData, 3);
    slot(map->p4, PortRole::NibbleData, 4);
    slot(map->p34con, PortRole::NibbleConfig, 0);
    if (map->p0cfg != kNoReg) {
        slot(map->ports[0].data, PortRole::CfgData, 0);
        slot(map->p0cfg, PortRole::CfgConfig, 0);
    }
}

void CSFRRam::CheckBreakpoint(unsigned r, int v) {
    // The check runs, and counts hits, even when there is no host; only the notice needs one.
    if (watch->CheckWrite(static_cast<int>(r), v) && host != nullptr) {
        host->DataBreakpointHit();
    }
}

void CSFRRam::WriteHandled(unsigned r, int v) {
    if (r >= map->regCount) {
        return; // no such cell on this model
    }
    switch (map->handler) {
    case HandlerKind::Model0:
        WriteModel0(r, v);
        break;
    case HandlerKind::Models1to3:
    case HandlerKind::Model4:
        WriteModels1to4(r, v);
        break;
    case HandlerKind::Family1:
        WriteFamily1(r, v);
        break;
    case HandlerKind::None:
        break; // a model without a register file
    }
}

// r is masked before it indexes roles, and the old value comes through ReadReg, so on model 0 with
// the window selected the other bits are taken from the second copy.
void CSFRRam::SetRegBit(unsigned r, int bit, int value) {
    r &= 0xFF;
    const int mask = 1 << bit;
    const int old = ReadReg(r);
    WriteReg(r, value ? (old | mask) : (old & ~mask));
    if (internalAccess && (roles[r] & kRoleForcedPort)) {
        ForceRegBit(r, bit, value);
    }
}

void CSFRRam::WriteStatusBit(int bit, int value) {
    const unsigned status = map->status;
    // Two writes, so a data breakpoint sees STATUS first with the bit cleared and then with the
    // new value; setting bit 2 of 0x04 writes 0x00 and then 0x04.
    WriteReg(status, ReadReg(status) & ~(1 << bit));
    WriteReg(status, ReadReg(status) | ((value & 1) << bit));
}

// The same two-write pattern, applied to SYSCON's GIE bit.
void CSFRRam::SetGIE(int value) {
    const int bit = map->gieBit;
    WriteReg(map->syscon, ReadReg(map->syscon) & ~(1 << bit));
    WriteReg(map->syscon, ReadReg(map->syscon) | ((value & 1) << bit));
}

void CSFRRam::HoldAdd(int reg, int bit, int value) {
    // A second hold of the same register and bit is ignored and the first value is kept, so the
    // list holds at most one entry for each pair.
    const bool exists = std::any_of(holdKeys.begin(), holdKeys.end(),
                                    [&](const HOLDKEY& h) { return h.reg == reg && h.bit == bit; });
    if (!exists) {
        holdKeys.push_back({reg, bit, value});
    }
}

void CSFRRam::HoldRemove(int reg, int bit) {
    auto it = std::find_if(holdKeys.begin(), holdKeys.end(),
                           [&](const HOLDKEY& h) { return h.reg == reg && h.bit == bit; });
    if (it != holdKeys.end()) {
        holdKeys.erase(it);
    }
}

// Stores straight into regs, bypassing breakpoints and handlers. Only bits 0 to 7 of hold-port
// registers are applied; other entries are skipped.
void CSFRRam::ApplyHolds() {
    for (const HOLDKEY& h : holdKeys) {
        const unsigned r = static_cast<unsigned>(h.reg) & 0xFF;
        if (!(roles[r] & kRoleHoldPort) || h.bit < 0 || h.bit > 7) {
            continue;
        }
        const int mask = 1 << h.bit;
        const int read = ReadReg(r);
        regs[r] = (h.value & 1) ? (read | mask) : (read & ~mask);
    }
}

} // namespace tq580
