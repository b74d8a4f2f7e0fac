/*
 * Builds one constant RegisterMap per chip model at compile time and returns the one that matches
 * a family and model index. Each Make function starts from a default map, where kNoReg and the
 * default flags mean the model lacks that register or rule, and fills in only what the model has.
 * Models 1 to 4 share their core and timer layout through SetSmallCore and SetSharedTimers before
 * setting their own fields. The maps hold spans over the namespace-scope arrays below, which have
 * static storage, so the spans stay valid for the program's life.
 */
#include "model/RegisterMap.h"

#include "model/ChipModels.h"

namespace tq580 {
namespace {

// What sets the timers apart besides their registers, the same on every model. Timer 1 is the
// slow one (prescale from 4) that keeps counting in halt, where its overflow may end the halt,
// and its enabled overflow waits for GIE where the others lose theirs.
constexpr TimerTraits kTimer0Traits{{1, 4, 16, 64}, 0, false, false};
// Every map gives timer 1 an 8-bit reload only, so its MaxCount is (0xFF + 1) × 256 = 65536. Timer
// 2 below gets 256 × 8 = 2048.
constexpr TimerTraits kTimer1Traits{{4, 16, 64, 256}, 1, true, true};
constexpr TimerTraits kTimer2Traits{{1, 2, 4, 8}, 2, false, false};

// ---- RK7040 (model 0) --------------------------------------------------------------------

constexpr WriteAction kModel0Actions[] = {
    {46, WriteActionKind::DisplayOff},
    {50, WriteActionKind::PullLevel},
};
constexpr std::uint8_t kModel0PortRegs[] = {49, 55, 58, 61, 62};
// These writes run in this order at set-up. The stack pointer and register 9 (PCU here) are
// cleared and FSR1 is set to 0x80. Each port gets pull level 0 and direction 0xFF, so every line
// starts as an input.
constexpr InitialWrite kModel0Init[] = {
    {6, 0},  {9, 0},     {4, 0x80}, {32, 0},    {33, 0xF0}, {50, 0}, {51, 0xFF},
    {56, 0}, {57, 0xFF}, {59, 0},   {60, 0xFF}, {63, 0x33}, {46, 0},
};

constexpr RegisterMap MakeModel0() {
    RegisterMap m;
    m.family = kFamily3;
    m.handler = HandlerKind::Model0;
    m.dataAccess = true;
    m.regCount = 68;
    m.sfrLimit = 64;
    m.commonRamSize = 64;
    m.ind0 = 0, m.fsr0 = 1, m.bsr = 2, m.ind1 = 3, m.fsr1 = 4, m.bsr1 = 5;
    m.ind2 = 16, m.fsr2 = 17, m.bsr2 = 18;
    m.sp = 6, m.pcl = 7, m.pch = 8, m.pcu = 9, m.acc = 10;
    m.tpl = 11, m.tph = 12, m.tpu = 13, m.status = 15;
    m.syscon = 32, m.window = {32, 7}, m.indcon = 33;
    m.lcdd = 14, m.lcdAddr = 34, m.lcdBank = 35, m.lcdBankMask = 3;
    m.tif = 36, m.pie = 53, m.pif = 54;
    // Timer 0 has both reload bytes (38, 39), so its MaxCount is 0x10000 × 64 = 4194304. With no
    // TIE register on this model, each timer's interrupt enable is bit 4 of its own control
    // register.
    m.timers[0] = {37, 0, {37, 2}, {37, 3}, {37, 4}, {}, 38, 39, false, kTimer0Traits};
    m.timers[1] = {42, 0, {}, {42, 3}, {42, 4}, {42, 7}, 43, kNoReg, false, kTimer1Traits};
    m.timers[2] = {44, 0, {}, {44, 3}, {44, 4}, {}, 45, kNoReg, false, kTimer2Traits};
    m.ports[0] = {49, 50, 51, 0xFF, 0};
    m.ports[1] = {55, 56, 57, 0xFF, 0};
    m.ports[2] = {58, 59, 60, 0x0F, 0};
    m.p3 = 61, m.p4 = 62, m.p34con = 63;
    m.keycon = 48;
    m.kall = {48, 4}, m.klow = {48, 6}, m.ken = {48, 7}, m.kscan = {48, 5};
    m.kwm = {46, 7}, m.displayOn = {46, 5};
    m.lcdMode = 47;
    // KO0 and KO1 sit in cells 66 and 67. These are inside regCount 68 but at or above sfrLimit
    // 64, where a data address reaches common RAM instead.
    m.pwke = 52, m.ko0 = 66, m.ko1 = 67;
    m.scanWaitsForKen = true;
    m.portIrq = PortIrqKind::KeyGate, m.wake = WakeKind::Model0, m.haltWakeNeedsGie = true;
    m.writeActions = kModel0Actions;
    m.holdPorts = kModel0PortRegs;
    m.forcedPorts = kModel0PortRegs;
    m.initialWrites = kModel0Init;
    return m;
}

// ---- RK7021/RK7022 (1), RK7030 (2), RK7030P (3) -----------------------------------------

constexpr WriteAction kModels12Actions[] = {
    {32, WriteActionKind::KeyControl},
    {41, WriteActionKind::PullLevel},
    {50, WriteActionKind::DisplayOff},
};
constexpr std::uint8_t kModels123PortRegs[] = {16, 17, 18};
constexpr InitialWrite kModel1Init[] = {
    {6, 0}, {4, 0x80}, {52, 0}, {51, 0xF0}, {41, 0}, {45, 0xFF}, {46, 0}, {47, 0xFF}, {50, 0},
};
// Model 2's list is model 1's plus P2's pull level (48) and direction (49). Model 3 takes this
// list too, through the else branch below.
constexpr InitialWrite kModel2Init[] = {
    {6, 0},  {4, 0x80},  {52, 0}, {51, 0xF0}, {41, 0},    {45, 0xFF},
    {46, 0}, {47, 0xFF}, {50, 0}, {48, 0},    {49, 0xFF},
};

// Timers of models 1 to 4: T0CON and T1CON share register 35, TIE is register 33.
constexpr void SetSharedTimers(RegisterMap& m) {
    m.tie = 33;
    // Timer 0 selects its prescale with bits 0..1 and uses bits 2 and 3 as inhibit and run. Timer
    // 1, in the same register, selects with bits 4..5, runs on bit 6 and takes halt wake from bit
    // 7.
    m.timers[0] = {35, 0, {35, 2}, {35, 3}, {33, 0}, {}, 36, 37, false, kTimer0Traits};
    m.timers[1] = {35, 4, {}, {35, 6}, {33, 1}, {35, 7}, 38, kNoReg, false, kTimer1Traits};
    m.timers[2] = {39, 0, {}, {39, 3}, {33, 2}, {}, 40, kNoReg, false, kTimer2Traits};
}

// Core registers of models 1 to 4.
constexpr void SetSmallCore(RegisterMap& m) {
    // PCU stays kNoReg, so these models have no PCU. Register 9 holds the LCD address instead, and
    // with no bank register the LCD stays in bank 0.
    m.family = kFamily3;
    m.ind0 = 0, m.fsr0 = 1, m.bsr = 2, m.ind1 = 3, m.fsr1 = 4, m.bsr1 = 5;
    m.sp = 6, m.pcl = 7, m.pch = 8, m.acc = 10;
    m.tpl = 11, m.tph = 12, m.tpu = 13, m.status = 15;
    m.lcdd = 14, m.lcdAddr = 9;
    m.tif = 34, m.pie = 43, m.pif = 44;
    SetSharedTimers(m);
}

// index is 1, 2 or 3; any other value takes model 2's branches. Index 3 gives regCount 68,
// sfrLimit 58, common RAM 70, no data access, no port interrupt and no wake-up.
constexpr RegisterMap MakeModels1to3(std::uint8_t index) {
    RegisterMap m;
    SetSmallCore(m);
    m.handler = HandlerKind::Models1to3;
    m.dataAccess = index != 3; // RK7030P has no executor and no data path
    // Every map in this file keeps sfrLimit + commonRamSize = 128: 58 + 70 here for model 3, 55 +
    // 73 for models 1 and 2, 64 + 64 for model 0 and family 1, and 50 + 78 for model 4.
    m.regCount = index == 3 ? 68 : 59;
    m.sfrLimit = index == 3 ? 58 : 55;
    m.commonRamSize = index == 3 ? 70 : 73;
    m.syscon = 52, m.indcon = 51;
    // Lines 0 to 3 of P0 are always inputs on model 1.
    m.ports[0] = {16, 41, 45, 0xFF, static_cast<std::uint8_t>(index == 1 ? 0x0F : 0)};
    m.ports[1] = {17, 46, 47, 0xFF, 0};
    m.ports[2] = {18, 48, 49, 0xFF, 0};
    m.keycon = 32;
    m.klow = {32, 7}, m.ken = {32, 6}, m.kscan = {32, 4}, m.kwm = {32, 5};
    m.displayOn = {50, 5}, m.displayEnable = {50, 0};
    if (index == 1) {
        m.extraLines = {50, 7};
    }
    m.pwke = 42, m.ko0 = 57, m.ko1 = 58;
    m.keyMatrixLive = index != 3;
    // RK7030P never executes: no port interrupt, no wake-up.
    if (index != 3) {
        m.portIrq = index == 1 ? PortIrqKind::Split : PortIrqKind::KeyGate;
        m.wake = WakeKind::Models1and2;
    }
    m.writeActions = kModels12Actions;
    m.keyconFillBit = {32, 7};
    m.holdPorts = kModels123PortRegs;
    m.forcedPorts = kModels123PortRegs;
    if (index == 1) {
        m.initialWrites = kModel1Init;
    } else {
        m.initialWrites = kModel2Init;
    }
    return m;
}

// ---- RK7050 (model 4) --------------------------------------------------------------------

constexpr WriteAction kModel4Actions[] = {
    {32, WriteActionKind::KeyControl},
    {41, WriteActionKind::PullLevel},
    {47, WriteActionKind::DisplayOff},
};
// Model 4 forces only P0 and P1 and leaves holdPorts empty.
constexpr std::uint8_t kModel4ForcedPorts[] = {16, 17};
// Register 41 is P0CFG, 46 is P1's direction (both of its two lines become inputs) and 48 is
// INDCON.
constexpr InitialWrite kModel4Init[] = {{4, 0x80}, {41, 0x0E}, {46, 3}, {48, 0x70}};

constexpr RegisterMap MakeModel4() {
    RegisterMap m;
    SetSmallCore(m);
    m.handler = HandlerKind::Model4;
    m.dataAccess = true;
    m.regCount = 52;
    m.sfrLimit = 50;
    m.commonRamSize = 78;
    m.syscon = 49, m.indcon = 48;
    m.bsr1PreMask = 0x3F;
    m.ports[0] = {16, kNoReg, kNoReg, 0xFF, 0}; // composed from P0CFG, not from a latch
    m.ports[1] = {17, 45, 46, 0x03, 0};
    m.p0cfg = 41;
    m.keycon = 32;
    // KEN and KWM live in P0CFG (41) rather than KEYCON. A write to 41 therefore both triggers the
    // PullLevel action and changes them.
    m.kall = {32, 4}, m.klow = {32, 6}, m.ken = {41, 0}, m.kscan = {32, 5}, m.kwm = {41, 1};
    m.displayOn = {47, 5}, m.displayEnable = {47, 0};
    m.wakeMode2 = {41, 2}, m.wakeLine7 = {41, 3};
    m.pwke = 42, m.ko0 = 50, m.ko1 = 51;
    m.scanWaitsForKen = true;
    m.portIrq = PortIrqKind::LowAnd7, m.wake = WakeKind::Model4, m.haltWakeNeedsGie = true;
    m.writeActions = kModel4Actions;
    m.keyconFillBit = {32, 6};
    m.p0Fill = 15;
    m.pullLines = 4;
    m.pullValueMask = 0x0F;
    m.forcedPorts = kModel4ForcedPorts;
    m.initialWrites = kModel4Init;
    return m;
}

// ---- The second core family ---------------------------------------------------------------

constexpr InitialWrite kFamily1Init[] = {
    {6, 0xFF},  {9, 0x80},  {14, 0x11}, {32, 0x20}, {33, 4},    {35, 0xFF}, {36, 0xFF},
    {37, 0xFF}, {38, 0x33}, {39, 3},    {41, 2},    {48, 0xF0}, {62, 0x33}, {63, 0},
};

// Family 1 puts SYSCON at 14 with GIE at bit 3 and the timer entry at word 4. It sets no write
// actions and no held or forced ports, so those spans stay empty.
constexpr RegisterMap MakeFamily1() {
    RegisterMap m;
    m.family = kFamily1;
    m.handler = HandlerKind::Family1;
    m.dataAccess = true;
    m.regCount = 64;
    m.sfrLimit = 64;
    m.commonRamSize = 64;
    m.ind0 = 0, m.fsr0 = 1, m.pcl = 2, m.pch = 3, m.pcu = 4, m.bsr = 5, m.sp = 6;
    m.pcuKeepsHighBits = true;
    m.carryReachesTopByte = true;
    m.bsr1 = 7, m.ind1 = 8, m.fsr1 = 9, m.acc = 10;
    m.tpl = 11, m.tph = 12, m.tpu = 13, m.syscon = 14, m.gieBit = 3, m.status = 15;
    m.lcdd = 16, m.lcdAddr = 46, m.lcdBank = 47, m.lcdPortStores = false;
    m.indcon = 48;
    m.bankMaskAlways = true;
    m.lcdBankLimit = true;
    m.pif = 56, m.pie = 57, m.tif = 58, m.tie = 59;
    m.timerVector = 4;
    m.timers[0] = {52, 0, {52, 2}, {52, 3}, {59, 0}, {}, 49, 50, false, kTimer0Traits};
    m.timers[1] = {52, 4, {}, {52, 6}, {59, 1}, {52, 7}, 51, kNoReg, false, kTimer1Traits};
    // Timer 2's prescale select is bits 5..6 of register 54. It starts on bit 7 of a written value
    // and reloads from register 17.
    m.timers[2] = {54, 5, {}, {54, 3}, {59, 2}, {}, 17, kNoReg, true, kTimer2Traits};
    m.ports[0] = {25, kNoReg, kNoReg, 0xFF, 0};
    m.keycon = 34;
    m.kall = {34, 4}, m.kscan = {34, 5};
    m.pwke = 45, m.ko0 = 60, m.ko1 = 61;
    m.keyLineCfg = 62, m.returnIdleLow = {33, 2};
    m.portIrq = PortIrqKind::AllLines, m.wake = WakeKind::AnyLine;
    m.mulLo = 18, m.mulHi = 19;
    m.flashAddrU = 28, m.flashAddrL = 29, m.flashAddrH = 30, m.flashData = 31;
    m.flashControl = 27;
    m.initialWrites = kFamily1Init;
    return m;
}

constexpr RegisterMap kModel0Map = MakeModel0();
constexpr RegisterMap kModel1Map = MakeModels1to3(1);
constexpr RegisterMap kModel2Map = MakeModels1to3(2);
constexpr RegisterMap kModel3Map = MakeModels1to3(3);
constexpr RegisterMap kModel4Map = MakeModel4();
constexpr RegisterMap kFamily1Map = MakeFamily1();
// Every field is at its default: regCount 0 and dataAccess false.
constexpr RegisterMap kNoModelMap{};

} // namespace

// Only family 3 looks at the model index. For example, (3, 4) gives model 4, while (3, 5) and (2,
// 0) give the empty map.
const RegisterMap& RegisterMapFor(int family, std::uint8_t modelIndex) {
    if (family == kFamily1) {
        return kFamily1Map;
    }
    if (family != kFamily3) {
        return kNoModelMap;
    }
    switch (modelIndex) {
    case 0:
        return kModel0Map;
    case 1:
        return kModel1Map;
    case 2:
        return kModel2Map;
    case 3:
        return kModel3Map;
    case 4:
        return kModel4Map;
    default:
        return kNoModelMap;
    }
}

} // namespace tq580
