// Where every register lives on each chip model.
//
// The models differ in register addresses, bits and sizes but rarely in shape, so each model
// is one constant table. The core, the register file and the peripherals pick the table once,
// at model selection, and from then on name registers (`map.syscon`, `map.ports[0].data`)
// instead of comparing model numbers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tq580 {

inline constexpr std::uint8_t kNoReg = 0xFF; // "this model has no such register"

// One bit of one register.
struct RegBit {
    std::uint8_t reg = kNoReg;
    std::uint8_t bit = 0;

    constexpr bool Exists() const { return reg != kNoReg; }
};

// A general I/O port: the data register reads back the output latch on output lines and the
// pull level on input lines (direction bit 1 = input).
struct PortRegs {
    std::uint8_t data = kNoReg;
    std::uint8_t pullLevel = kNoReg;
    std::uint8_t direction = kNoReg;
    std::uint8_t width = 0xFF;     // bits the port has (0x0F, 0x03 on narrow ports)
    std::uint8_t inputsForced = 0; // lines that are inputs whatever the direction register says

    constexpr bool Exists() const { return data != kNoReg; }
};

// What sets one timer apart from the other two besides where its registers are. The same on
// every model: every register map gives timer n the same traits.
struct TimerTraits {
    std::array<std::uint16_t, 4> prescale{}; // factor by the two-bit prescaler select
    std::uint8_t flagBit = 0;                // its bit in TIF
    bool countsInHalt = false;               // runs on the sub clock, which halt leaves alive
    // In the running service an enabled overflow stays pending while GIE is clear, instead of
    // being lost.
    bool overflowWaitsForGie = false;
};

// The registers one timer reads, and its traits. The prescaler select is two bits at
// `selectShift`.
struct TimerRegs {
    std::uint8_t control = kNoReg;
    std::uint8_t selectShift = 0;
    RegBit inhibit;  // counts only while 0 (timer 0 only)
    RegBit run;      // setting it starts the timer
    RegBit enable;   // interrupt enable (TIE bit n)
    RegBit haltWake; // timer 1: an overflow may end the halt state
    std::uint8_t reloadLow = kNoReg;
    std::uint8_t reloadHigh = kNoReg; // timer 0's 16-bit reload
    bool startOnBit7 = false;         // family 1 timer 2: bit 7 of the written value starts it
    TimerTraits traits;

    // The highest count the timer loads: (reload + 1) × prescale with the largest of both. Its
    // counter only counts down from a load, so it never holds more.
    constexpr std::uint32_t MaxCount() const {
        std::uint32_t reload = reloadLow != kNoReg ? 0xFF : 0;
        if (reloadHigh != kNoReg) {
            reload |= 0xFF00;
        }
        std::uint32_t prescale = 0;
        for (const std::uint16_t p : traits.prescale) {
            prescale = p > prescale ? p : prescale;
        }
        return (reload + 1) * prescale;
    }
};

// A special action that a direct data write to `address` performs before the register write.
enum class WriteActionKind : std::uint8_t {
    DisplayOff, // display switched off: the key scan outputs fall to 0 first
    PullLevel,  // P0 pull level: active lines latch their interrupt enables, or KLOW refills P0
    KeyControl, // key control with its fill bit set refills P0
};

struct WriteAction {
    std::uint8_t address;
    WriteActionKind kind;
};

struct InitialWrite {
    std::uint8_t reg;
    std::uint8_t value;
};

enum class HandlerKind : std::uint8_t { None, Model0, Models1to3, Model4, Family1 };

// Which P0 lines may raise the port interrupt, and what opens their gates.
enum class PortIrqKind : std::uint8_t {
    None,     // no port interrupt on this core
    KeyGate,  // lines 0..7 behind the key gate (KLOW, else KEN)
    Split,    // lines 0..3 behind the key gate, 4..7 behind extraLines (RK7021/RK7022)
    LowAnd7,  // lines 0..3 behind the key gate, line 7 always, 4..6 never (model 4)
    AllLines, // lines 0..7 with no gate (family 1)
};

// The condition that ends the stop and halt states.
enum class WakeKind : std::uint8_t { Never, Model0, Models1and2, Model4, AnyLine };

struct RegisterMap {
    int family = 0;
    HandlerKind handler = HandlerKind::None;
    bool dataAccess = false;    // false: data reads give 0 and writes do nothing
    std::uint16_t regCount = 0; // cells of the register array
    std::uint8_t sfrLimit = 0;  // data addresses below it are registers, from it common RAM
    std::uint8_t commonRamSize = 0;

    // Core registers.
    std::uint8_t ind0 = kNoReg, fsr0 = kNoReg, bsr = kNoReg;
    std::uint8_t ind1 = kNoReg, fsr1 = kNoReg, bsr1 = kNoReg;
    std::uint8_t ind2 = kNoReg, fsr2 = kNoReg, bsr2 = kNoReg;
    std::uint8_t sp = kNoReg, pcl = kNoReg, pch = kNoReg, pcu = kNoReg;
    bool pcuKeepsHighBits = false; // family 1: SetPC keeps bits 1..7 of PCU
    // Family 1: a pointer carry out of PCH or TPH moves PCU or TPU as well.
    bool carryReachesTopByte = false;
    std::uint8_t acc = kNoReg, tpl = kNoReg, tph = kNoReg, tpu = kNoReg;
    std::uint8_t status = kNoReg;
    std::uint8_t syscon = kNoReg;
    std::uint8_t gieBit = 2;
    RegBit window; // SYSCON bit that maps registers 37..63 to the second copy (model 0)
    std::uint8_t indcon = kNoReg;

    // LCD data port and its address.
    std::uint8_t lcdd = kNoReg;
    std::uint8_t lcdAddr = kNoReg;
    std::uint8_t lcdBank = kNoReg;   // kNoReg: always bank 0
    std::uint8_t lcdBankMask = 0xFF; // bits of the bank register that select the bank
    bool lcdPortStores = true;       // a write to the LCD port also stores the register

    // Pre-store rules of the write handler.
    std::uint8_t bsr1PreMask = 0xFF; // applied to BSR1 before the bank limit
    bool bankMaskAlways = false;     // family 1: bank registers are always masked
    bool lcdBankLimit = false;       // family 1: LCDAH is masked by the LCD bank count

    // Interrupt and timer flags.
    std::uint8_t tif = kNoReg, tie = kNoReg, pie = kNoReg, pif = kNoReg;
    std::uint8_t timerVector = 8; // word address of the timer interrupt entry
    TimerRegs timers[3];

    // Ports. ports[0] is the key input port P0.
    PortRegs ports[3];
    std::uint8_t p3 = kNoReg, p4 = kNoReg, p34con = kNoReg; // model 0's nibble-configured ports
    std::uint8_t p0cfg = kNoReg;                            // model 4's P0 configuration

    // Key matrix and power.
    std::uint8_t keycon = kNoReg; // KSEL is its bits 0..3
    RegBit kall, klow, ken, kscan, kwm, displayOn;
    std::uint8_t pwke = kNoReg, ko0 = kNoReg, ko1 = kNoReg;
    RegBit displayEnable; // second display bit read by the readout and wake-up (models 1..4)
    std::uint8_t lcdMode = kNoReg; // model 0: partial display and segment masks
    RegBit extraLines; // RK7021/RK7022: enables return lines 4..7 and gates the port interrupt
    RegBit wakeMode2;  // model 4: second wake mode
    RegBit wakeLine7;  // model 4: line 7 may wake
    // RK7030P has no data path: its keys are listed but never reach the pins, and it has no
    // scan update.
    bool keyMatrixLive = true;
    bool scanWaitsForKen = false;     // models 0 and 4: the scan update also needs KEN set
    std::uint8_t keyLineCfg = kNoReg; // family 1: per scan register a nibble, bits 0/1 make
                                      // lines 0-3/4-7 return inputs, bits 2/3 their idle levels
    RegBit returnIdleLow;             // family 1: set, the return lines idle at 0
    PortIrqKind portIrq = PortIrqKind::None;
    WakeKind wake = WakeKind::Never;
    // Models 0 and 4: a timer-1 overflow that ends the halt state stays pending only while GIE
    // is 1 as well as its interrupt enable.
    bool haltWakeNeedsGie = false;

    // Second family: multiplier result and the external flash memory's address and data.
    std::uint8_t mulLo = kNoReg, mulHi = kNoReg;
    std::uint8_t flashAddrU = kNoReg, flashAddrL = kNoReg, flashAddrH = kNoReg;
    std::uint8_t flashData = kNoReg;
    std::uint8_t flashControl = kNoReg; // its four control lines, driven by direct data writes

    // Data-write actions and pull-level refill parameters.
    std::span<const WriteAction> writeActions;
    RegBit keyconFillBit;       // KeyControl: this bit of the written value refills P0
    std::uint8_t p0Fill = 0xFF; // value written to P0 and PIE by a refill
    std::uint8_t pullLines = 8; // P0 lines the pull-level action looks at
    std::uint8_t pullValueMask = 0xFF;

    // Port data registers whose bits held keys keep, and those whose bits SetRegBit forces
    // while the key matrix drives the pins.
    std::span<const std::uint8_t> holdPorts;
    std::span<const std::uint8_t> forcedPorts;

    // Register writes of the register file's set-up, in order.
    std::span<const InitialWrite> initialWrites;
};

// The table for a family and model index. Any family other than 1 and 3, and family 3 with a
// model index outside the table, gets the empty map: no registers, no data access.
const RegisterMap& RegisterMapFor(int family, std::uint8_t modelIndex);

} // namespace tq580
