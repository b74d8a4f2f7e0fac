// A small firmware on the real worker thread: it sleeps in halt mode with the key lines armed
// for wake-up, counts timer-1 interrupts that also wake it, and writes the number of the key
// pressed on scan line 0 into LCD RAM through the LCD data port. The test thread presses keys
// the way the front panel does and reads the display through the engine.

#include "engine/EngineTestSupport.h"

#include <array>
#include <gtest/gtest.h>

namespace tq580 {
namespace {

constexpr std::string_view kFirmware = R"(
        .org 0
        JMP   main
        .org 2                  ; port lines: not enabled
        RETI
        .org 8                  ; timers
        JMP   tick
        .org 0x20               ; words 12..19 are configuration words the loader clears

main:   LDL   0x21
        STA   LCDCON            ; display on
        LDL   0xFF
        STA   P0DIR             ; key return lines are inputs
        STA   P0PL              ; pulled up
        LDL   0x50
        STA   KEYCON            ; scan keys, lines enabled, strobe scan line 0
        LDL   0x0F
        STA   PWKE              ; lines 0..3 may wake the chip
        LDL   100
        STA   T1RL
        LDL   0xC0
        STA   T1CON             ; timer 1 runs (bit 6) and may end the halt (bit 7)
        BSET  TIE, 1
        BSET  SYSCON, 1         ; HALT halts (and keeps timer 1 running)
        BSET  SYSCON, 2         ; interrupts on

idle:   HALT
        MOVA  P0
        XORL  0xFF
        ANDL  0x0F              ; pressed lines as 1 bits
        JEQL  0, idle
        STA   0x40
        CLR   0x41
.find:  INCF  0x41              ; key number = index of the lowest pressed line + 1
        RRCF  0x40
        JBC   STATUS, C, .find
        CLR   LCDA
        MOVA  0x41
        STA   LCDD
        JMP   idle

tick:   STA   0x50              ; save ACC and STATUS without touching the flags
        MOVRF STATUS, 0x51
        INCF  0x42
        BCLR  TIF, 1
        MOVFR 0x51, STATUS
        MOVFR 0x50, ACC
        RETI
)";

std::uint32_t DisplayWord(const CEmuEngine& engine, std::size_t word) {
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> buffer{};
    engine.ReadLcd(0, buffer);
    return buffer[word];
}

// The front panel's press: wake the worker, press unless the chip is stopped, and hold the key
// until the firmware shows `shown` (a person lets go once the calculator has taken the key),
// then release. False when the display never showed it.
bool PressKeyOnScanLine0(CEmuEngine& engine, int line, std::uint32_t shown) {
    engine.WakeCore();
    if (engine.GetRunState() != RunState::Stop) {
        engine.PressKey(16, line, 57, 0, 0);
    }
    const bool taken = test::Eventually([&] { return DisplayWord(engine, 0) == shown; });
    engine.ReleaseKey(16, line, 57, 0);
    return taken;
}

TEST(EndToEnd, KeysWakeTheHaltedFirmwareWhichShowsTheKeyNumber) {
    auto engine = test::EngineWithProgram(kFirmware);
    engine->StartEngine();
    ASSERT_TRUE(test::Eventually([&] { return engine->GetRunState() == RunState::Halt; }));

    EXPECT_TRUE(PressKeyOnScanLine0(*engine, 2, 3));
    EXPECT_TRUE(PressKeyOnScanLine0(*engine, 0, 1));
    // Back asleep after each key.
    EXPECT_TRUE(test::Eventually([&] { return engine->GetRunState() == RunState::Halt; }));

    // Let timer 1 wake the chip a few times (about 12 ms a period): 100 ms of the chip's time.
    const std::uint64_t now = engine->Passes();
    EXPECT_TRUE(test::Eventually([&] { return engine->Passes() > now + 422406; }));
    engine->StopEngine();
    ASSERT_TRUE(test::WaitForIdle(*engine));
    const CCpu& cpu = engine->Cpu();
    EXPECT_GT(cpu.commonRam[0x42 - cpu.sfrCount], 0); // timer interrupts were taken
    EXPECT_EQ(cpu.sfr.ReadReg(16) & 0x0F, 0x0F);      // released keys read their pull level
}

} // namespace
} // namespace tq580
