// The register file: the chip's special function registers.
//
// Every register access of the core and of the peripherals goes through ReadReg and WriteReg.
// WriteReg runs the data breakpoint check and then the model's write handler, which limits bank
// registers, forces pointer bits, starts timers, redirects model 0's register window and composes
// the I/O ports from latch, pull level, direction and held keys.
#pragma once

#include "model/RegisterMap.h"
#include "registers/CRamBPM.h"
#include "registers/RegisterCell.h"
#include "registers/RegisterFileHost.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

struct ChipModel;

// A port bit that reads as `value` whatever the firmware writes to the port.
struct HOLDKEY {
    int reg;
    int bit;
    int value;
};

class CSFRRam {
public:
    static constexpr unsigned kCells = 256; // room for every 8-bit register index
    static constexpr unsigned kWindowBase = 37;
    static constexpr unsigned kWindowCells = 27;

    CSFRRam();
    virtual ~CSFRRam() = default;
    CSFRRam(const CSFRRam&) = delete;
    CSFRRam& operator=(const CSFRRam&) = delete;

    // Register file set-up at model selection: clears every cell and performs the model's
    // initial register writes through the write handler.
    // host may be nullptr (a register file on its own: banks 0, no timers, no watch).
    void SetUp(RegisterFileHost* host, CRamBPM* watch, const ChipModel& model);

    // Low 8 bits of register r. On model 0 with the window selected, 37..63 read the second copy.
    int ReadReg(unsigned r) const {
        r &= 0xFF;
        if (WindowSelected() && r - kWindowBase < kWindowCells) {
            return windowRegs[r - kWindowBase] & 0xFF;
        }
        return regs[r] & 0xFF;
    }

    // Registers without write rules are stored inline; the rest go to the model's handler.
    void WriteReg(unsigned r, int v) {
        r &= 0xFF;
        v &= 0xFF;
        if (watch != nullptr && watch->AnyEnabled()) {
            CheckBreakpoint(r, v);
        }
        if (plainStore[r]) {
            regs[r] = v;
            return;
        }
        WriteHandled(r, v);
    }

    // WriteReg of the register with one bit changed. While the key matrix drives the pins
    // (internalAccess), the bit is forced into a port data register after the handler ran, so
    // that latch mixing cannot undo it.
    void SetRegBit(unsigned r, int bit, int value);

    // Direct bit store into the main array: no breakpoint check, no handler.
    void ForceRegBit(unsigned r, int bit, int value) {
        r &= 0xFF;
        if (r >= map->regCount) {
            return;
        }
        RegisterCell& cell = regs[r];
        cell = value ? (cell | (1 << bit)) : (cell & ~(1 << bit));
    }

    // Main array, ignoring model 0's window (what the timers read).
    int RawReg(unsigned r) const { return regs[r & 0xFF] & 0xFF; }
    int RawRegBit(unsigned r, int bit) const { return (regs[r & 0xFF] >> bit) & 1; }
    int RawRegBit(RegBit b) const { return b.Exists() ? RawRegBit(b.reg, b.bit) : 0; }
    int RegBitValue(RegBit b) const { return b.Exists() ? (ReadReg(b.reg) >> b.bit) & 1 : 0; }

    // Held key bits (key matrix in hold mode).
    void HoldAdd(int reg, int bit, int value);
    void HoldRemove(int reg, int bit);
    void ApplyHolds();
    const std::vector<HOLDKEY>& Holds() const { return holdKeys; }

    // ---- Named accessors ----------------------------------------------------------------
    const RegisterMap& Map() const { return *map; }

    // The program counter lives in PCL, PCH and (model 0, family 1) PCU. It is stored directly:
    // those registers have no write side effects.
    std::uint32_t GetPC() const {
        std::uint32_t pc =
            static_cast<std::uint32_t>((regs[map->pcl] & 0xFF) | ((regs[map->pch] & 0xFF) << 8));
        if (map->pcu != kNoReg) {
            pc |= static_cast<std::uint32_t>(regs[map->pcu] & 1) << 16;
        }
        return pc;
    }
    // Inline: every instruction that continues in sequence stores the program counter.
    void SetPC(std::uint32_t v) {
        if (map->pcl == kNoReg) {
            return; // no model selected: there is no program counter to store
        }
        regs[map->pcl] = static_cast<int>(v & 0xFF);
        regs[map->pch] = static_cast<int>((v >> 8) & 0xFF);
        if (map->pcu != kNoReg) {
            const int high = static_cast<int>((v >> 16) & 0xFF);
            regs[map->pcu] = map->pcuKeepsHighBits ? ((regs[map->pcu] & 0xFE) | high) : (high & 1);
        }
    }

    int GetSP() const { return ReadReg(map->sp); }
    void SetSP(int v) { WriteReg(map->sp, v); }
    int GetAcc() const { return ReadReg(map->acc); }
    void SetAcc(int v) { WriteReg(map->acc, v); }
    int GetTPL() const { return ReadReg(map->tpl); }
    int GetTPH() const { return ReadReg(map->tph); }
    int GetTPU() const { return ReadReg(map->tpu); }
    void SetTPL(int v) { WriteReg(map->tpl, v); }
    void SetTPH(int v) { WriteReg(map->tph, v); }
    void SetTPU(int v) { WriteReg(map->tpu, v); }
    int GetFSR0() const { return ReadReg(map->fsr0); }
    int GetFSR1() const { return ReadReg(map->fsr1); }
    int GetFSR2() const { return ReadReg(map->fsr2); }
    int GetBSR() const { return ReadReg(map->bsr); }
    int GetBSR1() const { return ReadReg(map->bsr1); }
    int GetBSR2() const { return ReadReg(map->bsr2); }
    void SetFSR0(int v) { WriteReg(map->fsr0, v); }
    void SetFSR1(int v) { WriteReg(map->fsr1, v); }
    void SetFSR2(int v) { WriteReg(map->fsr2, v); }
    void SetBSR(int v) { WriteReg(map->bsr, v); }
    void SetBSR1(int v) { WriteReg(map->bsr1, v); }
    void SetBSR2(int v) { WriteReg(map->bsr2, v); }

    // STATUS flags.
    enum StatusBit { kC = 0, kDC = 1, kZ = 2, kOV = 3, kLE = 4, kGE = 5 };
    int GetStatusBit(int bit) const { return (ReadReg(map->status) >> bit) & 1; }
    int GetCarry() const { return GetStatusBit(kC); }
    int GetBorrow() const { return 1 - GetCarry(); }
    // Clears the bit with one register write, then ors the new value in with a second one.
    // A flag is written as two register writes, the bit cleared and then set.
    void SetStatusBit(int bit, int value) {
        if (FlagsStoreAtOnce()) {
            StoreFlags(1 << bit, (value & 1) << bit);
            return;
        }
        WriteStatusBit(bit, value);
    }
    // Without a data breakpoint, STATUS (a plain register) takes the flags of an instruction in
    // one store: the separate writes of SetStatusBit could only be told apart by a breakpoint.
    bool FlagsStoreAtOnce() const {
        return plainStore[map->status] && (watch == nullptr || !watch->AnyEnabled());
    }
    // The bits of `mask` from `bits`, the rest of STATUS kept.
    void StoreFlags(int mask, int bits) {
        RegisterCell& cell = regs[map->status];
        cell = (cell & 0xFF & ~mask) | (bits & mask);
    }
    void SetCarry(int v) { SetStatusBit(kC, v); }
    void SetDigitCarry(int v) { SetStatusBit(kDC, v); }
    void SetZero(int v) { SetStatusBit(kZ, v); }
    void SetOverflow(int v) { SetStatusBit(kOV, v); }
    void SetLE(int v) { SetStatusBit(kLE, v); }
    void SetGE(int v) { SetStatusBit(kGE, v); }

    // SYSCON and INDCON.
    int SysconBit(int bit) const { return (ReadReg(map->syscon) >> bit) & 1; }
    int GetClockSelect() const { return SysconBit(0); }
    int GetHaltMode() const { return SysconBit(1); }
    int GetGIE() const { return SysconBit(map->gieBit); }
    void SetGIE(int value);
    bool WindowSelected() const { return hasWindow && (regs[windowReg] & 0x80); }
    int IndconBit(int bit) const { return (ReadReg(map->indcon) >> bit) & 1; }

    // Timer interrupt flag n, through the write path.
    void SetTIFBit(int n, int value) { SetRegBit(map->tif, n, value); }

    // ---- State (public: the core, peripherals and the state dump read it) -----------------
    std::array<RegisterCell, kCells> regs{};
    std::array<RegisterCell, kWindowCells> windowRegs{};
    int internalAccess = 0;
    std::array<int, 5> portLatch{};
    std::vector<HOLDKEY> holdKeys;

private:
    // Per-register flags derived from the map at set-up, so that the handlers find a
    // register's rules with one table look-up.
    enum RoleFlag : std::uint8_t {
        kRoleBank = 1 << 0,
        kRolePointer = 1 << 1,
        kRoleTimerRun = 1 << 2,
        kRoleLcdBank = 1 << 3,
        kRoleHoldPort = 1 << 4,
        kRoleForcedPort = 1 << 5,
    };
    enum class PortRole : std::uint8_t {
        None,
        Data,
        PullLevel,
        Direction,
        NibbleData, // model 0's P3 and P4
        NibbleConfig,
        CfgData, // model 4's P0, composed from its configuration register
        CfgConfig,
    };
    struct PortSlot {
        PortRole role = PortRole::None;
        std::uint8_t port = 0; // latch and ports[] index
    };

    void BuildRoles();
    void BuildPortSlots();
    void CheckBreakpoint(unsigned r, int v);
    void WriteStatusBit(int bit, int value);
    void WriteHandled(unsigned r, int v);
    int PreStore(unsigned r, int v);
    void StartTimers(unsigned r, int v);
    void WriteModel0(unsigned r, int v);
    // Models 1 to 4 differ only in which registers are ports, which the port table holds.
    void WriteModels1to4(unsigned r, int v);
    void WriteFamily1(unsigned r, int v);
    // The port rule shared by models 0 to 4; false when r is not a port register.
    bool StorePort(unsigned r, int v);
    void ComposeNibblePorts();
    void ComposeConfiguredP0();

    const RegisterMap* map;
    RegisterFileHost* host = nullptr;
    CRamBPM* watch = nullptr; // the chip's data breakpoints
    bool hasWindow = false;
    std::uint8_t windowReg = 0;
    // true where a write is a plain store: no rule, no port, no window, inside the file.
    std::array<bool, kCells> plainStore{};
    std::array<std::uint8_t, kCells> roles{};
    std::array<PortSlot, kCells> portSlots{};
};

} // namespace tq580
