// The pins of the key matrix, model by model: the level a pin puts on a key, whether a key on
// a pin is applied at all, and the idle level a released pin returns to.
//
// Registers come from the model's register map. What differs in shape is written out per
// model group: the enabling rules per key wiring (the models sharing an index wire their return
// lines differently), P1's level from the model's wiring, family 1's configurable scan lines
// apart.

#include "model/ChipModel.h"
#include "peripherals/CKeyStatus.h"
#include "registers/CSFRRam.h"

namespace tq580 {
namespace {

// Bit `bit` of an 8-bit register value; bits outside the byte read 0.
constexpr int BitOf(int value, int bit) {
    return bit >= 0 && bit < 8 ? (value >> bit) & 1 : 0;
}

// True when reg is the register the map names (never for a register the model lacks).
constexpr bool Is(int reg, std::uint8_t mapped) {
    return mapped != kNoReg && reg == mapped;
}

constexpr unsigned Reg(int reg) {
    return static_cast<unsigned>(reg) & 0xFF;
}

} // namespace

// What the enabling rules read: the registers and the RK7022 line options.
struct PinQuery {
    const CSFRRam& r;
    const RegisterMap& m;
    int line3Option;
    int line7Option;

    // The direction bit of the line: 1 is an input.
    bool Input(std::uint8_t directionReg, int bit) const {
        return BitOf(r.ReadReg(directionReg), bit) != 0;
    }
    // The key scan drives the return lines (KLOW) or is enabled (KEN).
    bool ScanEnabled() const { return r.RegBitValue(m.klow) || r.RegBitValue(m.ken); }
    bool ExtraLines() const { return r.RegBitValue(m.extraLines) != 0; }
    bool Ken() const { return r.RegBitValue(m.ken) != 0; }
    const PortRegs& Port(int k) const { return m.ports[k]; }
    bool On(int reg, int k) const { return Is(reg, m.ports[k].data); }
};

namespace {

// ---- Pin enabling, one rule per key wiring -------------------------------------------------

// Nothing reaches the ports while the register window is selected. Return line 7 is always
// live; lines 0-6 need an input direction and the key scan.
bool EnabledRK7040(const PinQuery& q, int reg, int bit) {
    if (q.On(reg, 0)) {
        return !q.r.WindowSelected() &&
               (bit == 7 || (q.Input(q.Port(0).direction, bit) && q.ScanEnabled()));
    }
    for (int k : {1, 2}) {
        if (q.On(reg, k)) {
            return !q.r.WindowSelected() && q.Input(q.Port(k).direction, bit);
        }
    }
    return true;
}

// RK7030 and RK7030P: return lines 0-3 need the key scan, 4-7 only an input direction.
bool EnabledRK7030(const PinQuery& q, int reg, int bit) {
    for (int k : {1, 2}) {
        if (q.On(reg, k)) {
            return q.Input(q.Port(k).direction, bit);
        }
    }
    if (q.On(reg, 0)) {
        return q.Input(q.Port(0).direction, bit) && (bit >= 4 || q.ScanEnabled());
    }
    return true;
}

// RK7021 and RK7022: P1 pins need their direction bit; return lines 0-2 need the key scan,
// 4-7 the extra lines. The RK7022's options tie line 3 to KEN and line 7 to the extra lines.
bool EnabledRK702x(const PinQuery& q, int reg, int bit, bool options) {
    if (q.On(reg, 1)) {
        return q.Input(q.Port(1).direction, bit);
    }
    if (!q.On(reg, 0)) {
        return true;
    }
    if (!q.Input(q.Port(0).direction, bit)) {
        return false;
    }
    if (bit <= 2) {
        return q.ScanEnabled();
    }
    if (bit == 3) {
        return !options || q.line3Option != 1 || q.Ken();
    }
    if (bit == 7 && options) {
        return q.line7Option != 1 || q.ExtraLines();
    }
    return q.ExtraLines();
}

bool EnabledRK7021(const PinQuery& q, int reg, int bit) {
    return EnabledRK702x(q, reg, bit, false);
}
bool EnabledRK7022(const PinQuery& q, int reg, int bit) {
    return EnabledRK702x(q, reg, bit, true);
}

// RK7050 wires return lines 0-3 and 7 and P1 lines 0-1 only; its P0 has no direction register.
bool EnabledRK7050(const PinQuery& q, int reg, int bit) {
    if (q.On(reg, 0)) {
        if (bit <= 3) {
            return q.ScanEnabled();
        }
        return bit == 7;
    }
    if (q.On(reg, 1)) {
        return bit <= 1 && q.Input(q.Port(1).direction, bit);
    }
    return true;
}

// ---- Pin levels -------------------------------------------------------------------------

// A return line, resting at its pull level or pulled by a key, reads 1 or 0.
double ReturnLineLevel(const CSFRRam& r, int reg, int bit) {
    return BitOf(r.ReadReg(Reg(reg)), bit) ? CKeyStatus::kReturnHigh : CKeyStatus::kReturnLow;
}

// A scan line is driven high or low; KLOW drives every scan line low.
double ScanLineLevel(const CSFRRam& r, int reg, int bit) {
    if (r.RegBitValue(r.Map().klow)) {
        return CKeyStatus::kLow;
    }
    return BitOf(r.ReadReg(Reg(reg)), bit) ? CKeyStatus::kHigh : CKeyStatus::kLow;
}

// How a key on P1 sees its line. The port set all inputs floats high; so does the key's own
// input line, except on model 0, which looks at the whole port only. On model 4 the lines
// above 3 are not wired to the matrix and read low.
double P1Level(const CSFRRam& r, const P1KeyWiring& rule, int reg, int bit) {
    if (!rule.wired) {
        return CKeyStatus::kLow;
    }
    const PortRegs& p1 = r.Map().ports[1];
    const int direction = r.ReadReg(p1.direction);
    if (direction == p1.width || (rule.ownLineFloats && BitOf(direction, bit))) {
        return CKeyStatus::kHigh;
    }
    if (bit >= rule.wiredLines) {
        return CKeyStatus::kLow;
    }
    return ScanLineLevel(r, reg, bit);
}

// Family 1's scan outputs double as return lines. Each scan register has a nibble in the key
// line configuration register: for its lines 0-3 (and 4-7), bit 0 (bit 1) makes them return
// inputs, bit 2 (bit 3) is their idle level. Returns the bit index within the register of the
// "return input" flag of the pin's group, or -1 when reg is not a scan output.
int Family1GroupBit(const RegisterMap& m, int reg, int bit) {
    const int group = bit < 4 ? 0 : 1;
    if (Is(reg, m.ko0)) {
        return group;
    }
    if (Is(reg, m.ko1)) {
        return 4 + group;
    }
    return -1;
}

} // namespace

PinEnableRule EnableRuleFor(KeyEnabling kind) {
    switch (kind) {
    case KeyEnabling::Line7Live:
        return &EnabledRK7040;
    case KeyEnabling::LowLinesScan:
        return &EnabledRK7030;
    case KeyEnabling::ExtraLines:
        return &EnabledRK7021;
    case KeyEnabling::OptionedLines:
        return &EnabledRK7022;
    case KeyEnabling::FourAndLine7:
        return &EnabledRK7050;
    case KeyEnabling::AllPins:
        break;
    }
    return nullptr;
}

bool CKeyStatus::PinEnabled(int reg, int bit) const {
    if (enableRule == nullptr || registers == nullptr || bit > 7) {
        return true;
    }
    const PinQuery query{*registers, registers->Map(), line3Option, line7Option};
    return enableRule(query, reg, bit);
}

double CKeyStatus::PinLevel(int reg, int bit) const {
    if (registers == nullptr) {
        return kLow;
    }
    if (family1) {
        return Family1PinLevel(reg, bit);
    }
    const CSFRRam& r = *registers;
    const RegisterMap& m = r.Map();
    if (Is(reg, m.ports[0].data)) {
        return ReturnLineLevel(r, reg, bit);
    }
    if (Is(reg, m.ko0) || Is(reg, m.ko1)) {
        return ScanLineLevel(r, reg, bit);
    }
    if (Is(reg, m.ports[1].data)) {
        return P1Level(r, model->p1Keys, reg, bit);
    }
    return kLow;
}

double CKeyStatus::Family1PinLevel(int reg, int bit) const {
    const CSFRRam& r = *registers;
    const RegisterMap& m = r.Map();
    if (Is(reg, m.ports[0].data)) {
        return ReturnLineLevel(r, reg, bit);
    }
    const int groupBit = Family1GroupBit(m, reg, bit);
    if (groupBit < 0) {
        return kLow;
    }
    // While the scan is off, a line configured as a return input reads like one.
    if (!r.RegBitValue(m.kscan) && BitOf(r.ReadReg(m.keyLineCfg), groupBit)) {
        return ReturnLineLevel(r, reg, bit);
    }
    return BitOf(r.ReadReg(Reg(reg)), bit) ? kHigh : kLow;
}

void CKeyStatus::ReleasePin(int reg, int bit) {
    if (registers == nullptr) {
        return;
    }
    registers->HoldRemove(reg, bit);
    if (bit < 0 || bit > 7) {
        return; // no such line on an 8-bit register
    }
    if (family1) {
        Family1ReleasePin(reg, bit);
        return;
    }
    CSFRRam& r = *registers;
    const RegisterMap& m = r.Map();
    if (!m.keyMatrixLive) {
        return;
    }
    // A port line returns to its pull level, stored straight into the cell. Scan lines are left
    // alone: the next scan update rewrites them. The pull level is read from the main array, as
    // the port hardware sees it, whether or not model 0's window is selected.
    for (const PortRegs& p : m.ports) {
        if (!Is(reg, p.data)) {
            continue;
        }
        // Model 4's P0 has no pull-level register: its idle levels are set in P0CFG.
        const std::uint8_t idle = p.pullLevel != kNoReg ? p.pullLevel : m.p0cfg;
        if (idle != kNoReg) {
            r.ForceRegBit(Reg(reg), bit, r.RawRegBit(idle, bit));
        }
        return;
    }
}

void CKeyStatus::Family1ReleasePin(int reg, int bit) {
    CSFRRam& r = *registers;
    const RegisterMap& m = r.Map();
    if (Is(reg, m.ports[0].data)) {
        r.SetRegBit(Reg(reg), bit, r.RegBitValue(m.returnIdleLow) ? 0 : 1);
        return;
    }
    const int groupBit = Family1GroupBit(m, reg, bit);
    if (groupBit < 0) {
        return;
    }
    const int config = r.ReadReg(m.keyLineCfg);
    if (BitOf(config, groupBit)) {
        return; // a return input has no idle level of its own to restore
    }
    r.SetRegBit(Reg(reg), bit, BitOf(config, groupBit + 2));
}

} // namespace tq580
