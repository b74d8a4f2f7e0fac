// The register write handlers of the four model groups, and the I/O port composition.
//
// A handler works in two stages: rules applied to the value before it is stored (bank limits,
// forced pointer bits, timer starts), then the store, which for port registers recomposes the
// port's data register from the firmware's output latch, the pull level of input lines and the
// bits that held keys keep.

#include "registers/CSFRRam.h"

namespace tq580 {
namespace {

// Model 0's P3 and P4 take direction and pull level from two-bit fields of P34CON,
// each expanded to a byte mask by nibble.
constexpr int ExpandNibbles(int field) {
    constexpr int kMasks[4] = {0x00, 0x0F, 0xF0, 0xFF};
    return kMasks[field & 3];
}

} // namespace

int CSFRRam::PreStore(unsigned r, int v) {
    const std::uint8_t role = roles[r];
    if (role & kRoleBank) {
        const int banks = host != nullptr ? host->BankCount() : 0;
        if (map->bankMaskAlways) {
            v &= banks - 1;
        } else {
            if (r == map->bsr1) {
                v &= map->bsr1PreMask;
            }
            // bankCount itself is kept: the stack reaches into that bank.
            if (v > banks) {
                v &= banks - 1;
            }
        }
        v &= 0xFF;
    }
    if (role & kRolePointer) {
        v |= 0x80; // indirect pointers 1 and 2 always reach the banked window
    }
    if (role & kRoleLcdBank) {
        const int lcdBanks = host != nullptr ? host->LcdBankCount() : 0;
        v &= (lcdBanks - 1) & 0xFF;
    }
    if (role & kRoleTimerRun) {
        StartTimers(r, v);
    }
    return v;
}

// A timer starts when a write sets its run bit while the stored bit is 0. It loads before the
// value is stored, so the load sees the prescaler and reload of before this write.
void CSFRRam::StartTimers(unsigned r, int v) {
    if (host == nullptr) {
        return;
    }
    const int stored = regs[r];
    for (int n = 0; n < 3; ++n) {
        const TimerRegs& t = map->timers[n];
        if (t.run.reg != r) {
            continue;
        }
        const bool wasRunning = (stored >> t.run.bit) & 1;
        const int startBit = t.startOnBit7 ? 7 : t.run.bit;
        if (!wasRunning && ((v >> startBit) & 1)) {
            host->StartTimer(n);
        }
    }
}

void CSFRRam::WriteModel0(unsigned r, int v) {
    v = PreStore(r, v);
    if (WindowSelected()) {
        // The window takes the store whole: no port logic, no holds.
        if (r - kWindowBase < kWindowCells) {
            windowRegs[r - kWindowBase] = v;
        } else {
            regs[r] = v;
        }
        return;
    }
    if (!StorePort(r, v)) {
        regs[r] = v;
    }
}

void CSFRRam::WriteModels1to4(unsigned r, int v) {
    v = PreStore(r, v);
    if (!StorePort(r, v)) {
        regs[r] = v;
    }
}

// The second family's port logic stores every register plainly.
void CSFRRam::WriteFamily1(unsigned r, int v) {
    regs[r] = PreStore(r, v);
}

bool CSFRRam::StorePort(unsigned r, int v) {
    const PortSlot slot = portSlots[r];
    switch (slot.role) {
    case PortRole::None:
        return false;
    case PortRole::Data: {
        const PortRegs& p = map->ports[slot.port];
        const int dir = regs[p.direction] | p.inputsForced;
        regs[r] = ((regs[p.pullLevel] & dir) | (v & ~dir)) & p.width;
        ApplyHolds();
        if (!internalAccess) {
            portLatch[slot.port] = v & p.width;
        }
        return true;
    }
    case PortRole::PullLevel: {
        const PortRegs& p = map->ports[slot.port];
        const int dir = regs[p.direction] | p.inputsForced;
        regs[r] = v & p.width;
        regs[p.data] = ((portLatch[slot.port] & ~dir) | (v & dir)) & p.width;
        ApplyHolds();
        return true;
    }
    case PortRole::Direction: {
        const PortRegs& p = map->ports[slot.port];
        const int dir = (v | p.inputsForced) & p.width;
        regs[r] = dir;
        regs[p.data] = ((portLatch[slot.port] & ~dir) | (regs[p.pullLevel] & dir)) & p.width;
        ApplyHolds();
        return true;
    }
    case PortRole::NibbleData: {
        const int config = regs[map->p34con];
        const int shift = slot.port == 3 ? 0 : 4;
        const int dir = ExpandNibbles(config >> shift);
        const int pull = ExpandNibbles(config >> (shift + 2));
        regs[r] = (pull & dir) | (v & ~dir & 0xFF);
        ApplyHolds();
        if (!internalAccess) {
            portLatch[slot.port] = v;
        }
        return true;
    }
    case PortRole::NibbleConfig:
        regs[r] = v;
        ComposeNibblePorts();
        ApplyHolds();
        return true;
    case PortRole::CfgData:
        ComposeConfiguredP0();
        ApplyHolds();
        if (!internalAccess) {
            portLatch[0] = v & 0x8F;
        }
        return true;
    case PortRole::CfgConfig:
        regs[r] = v & 0x0F;
        ComposeConfiguredP0();
        ApplyHolds();
        return true;
    }
    return false;
}

void CSFRRam::ComposeNibblePorts() {
    const int config = regs[map->p34con];
    const int dir3 = ExpandNibbles(config), pull3 = ExpandNibbles(config >> 2);
    const int dir4 = ExpandNibbles(config >> 4), pull4 = ExpandNibbles(config >> 6);
    regs[map->p3] = ((portLatch[3] & ~dir3) | (dir3 & pull3)) & 0xFF;
    regs[map->p4] = ((portLatch[4] & ~dir4) | (dir4 & pull4)) & 0xFF;
}

// Model 4's P0 reads a pattern set by its configuration register; the written value only
// reaches the latch.
void CSFRRam::ComposeConfiguredP0() {
    const int config = regs[map->p0cfg];
    regs[map->ports[0].data] = ((config & 0x08) ? 0x80 : 0) | ((config & 0x06) ? 0x0F : 0);
}

} // namespace tq580
