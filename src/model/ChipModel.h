// Everything that differs between chip models, chosen once at model selection.
//
// A selection names a core family and a model. From then on the core, the register file, the
// key matrix, the interrupt logic, the reset and the display readout read this one description
// instead of comparing names or numbers; adding a model means adding its row here and its
// register map.
#pragma once

#include "model/ChipModels.h"
#include "model/RegisterMap.h"
#include "model/ResetTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tq580 {

// How the display controller shows LCD memory to the readout.
enum class DisplayKind : std::uint8_t {
    Raw,         // no controller rules: memory as it stands (family 1, other families)
    Controller,  // RK7040: display off, blanking while scanning or stopped, partial display
    DisplayBits, // shown while the display-on and display-enable bits are both set
    Off,         // a family-3 name outside the table: always blank
};

// Which rule decides whether a key on a pin is applied at all (the wiring of the return and
// P1 lines).
enum class KeyEnabling : std::uint8_t {
    AllPins,       // every pin live
    Line7Live,     // RK7040: return line 7 always, the others with the key scan; not in the window
    LowLinesScan,  // RK7030, RK7030P: return lines 0-3 with the key scan, 4-7 by direction only
    ExtraLines,    // RK7021: lines 0-3 with the key scan, 4-7 with the extra lines
    OptionedLines, // RK7022: as RK7021, with lines 3 and 7 tied by the bonding options
    FourAndLine7,  // RK7050: return lines 0-3 and 7, P1 lines 0-1
};

// How a key on P1 sees its line: whether the model wires P1 to the matrix at all, whether a
// key's own input line floats high, and how many lines are wired.
struct P1KeyWiring {
    bool wired = false;
    bool ownLineFloats = false;
    int wiredLines = 0;
};

// The pins a key of the model's key matrix can join, one register's lines as a bit mask. A pin
// is register × 256 + line.
struct KeyPins {
    std::uint8_t reg = kNoReg;
    std::uint8_t lines = 0;

    constexpr bool Has(int r, int line) const {
        return reg != kNoReg && r == reg && line >= 0 && line < 8 && ((lines >> line) & 1) != 0;
    }
};

// The key matrix: a key joins pin A, a line that reads it (a wired return line of P0, or a line
// of P1 where P1 is wired to the matrix), to pin B, a line that drives it (a scan line of KO0 or
// KO1, a wired line of P1) or ground (register 0, whatever the line). Only these keys can be
// pressed: the key list holds each at most once.
struct KeyMatrix {
    static constexpr std::uint8_t kGround = 0; // pin B register of a ground key

    std::array<KeyPins, 2> pinA{};
    std::array<KeyPins, 4> pinB{}; // ground, KO0, KO1, P1

    constexpr bool IsPinA(int reg, int line) const {
        return pinA[0].Has(reg, line) || pinA[1].Has(reg, line);
    }
    constexpr bool IsPinB(int reg, int line) const {
        for (const KeyPins& p : pinB) {
            if (p.Has(reg, line)) {
                return true;
            }
        }
        return false;
    }
    constexpr bool HasKey(int regA, int lineA, int regB, int lineB) const {
        return IsPinA(regA, lineA) && IsPinB(regB, lineB);
    }
    // The lines that can be pin A: the most keys that can hold a line at once.
    int PinACount() const;
    // The distinct keys: the most that can be pressed at once.
    int KeyCount() const;
};

struct ChipModel {
    int family = kFamilyNone; // kFamily3, kFamily1, or kFamilyNone for any other code
    std::string_view name;    // the model table's name; empty for a name outside it
    std::uint8_t index = kNoModel;
    std::uint8_t sfrCount = 0; // direct register operands below it address the registers
    std::uint32_t programMask = kProgramAddressMask;
    const RegisterMap* map = nullptr;
    int commonRamSize = 0;
    int stackBankOffset = 1;  // the stack sits in banks P − 1 and P (family 1: P − 2, P − 1)
    bool hasExecutor = false; // false: nothing ever completes a slice
    std::span<const ResetWrite> resetWrites;
    DisplayKind display = DisplayKind::Raw;
    std::uint8_t displayExtraWords = 0; // the rows above the first eight sit 64 words on
    KeyEnabling keyEnabling = KeyEnabling::AllPins;
    P1KeyWiring p1Keys;
    // RK7022: while a bonding option is 0, return line 3 (7) asks for the port interrupt
    // whatever the key gate says.
    bool lineOptionsOpenPortIrq = false;
    KeyMatrix keys;
    // The program counter's bits: 17 with a PCU register, 16 without, none without a map.
    std::uint32_t programCounterMask = 0;

    const RegisterMap& Map() const { return *map; }

    // The largest value a cell of the return-address stack can hold: the upper part of the
    // highest address a call or an interrupt pushes (the byte of a low part, or of an ordinary
    // data write, is smaller on no model).
    int StackCellMax() const;
};

// The description for a family code and a model name (exact, case-sensitive). Never fails:
// a name outside the table and a family without a core get descriptions with no registers.
const ChipModel& ChipModelFor(int family, std::string_view name);

} // namespace tq580
