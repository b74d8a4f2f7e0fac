// A second-family firmware that erases a flash block, programs four bytes at 0x010000 through
// the data ports, polls the status, reads them back into RAM 0x60..0x63 with the address
// stepping by itself, reads the identifier into 0x64 and 0x65, and stops.
#pragma once

#include "asm/Assembler.h"
#include "engine/CEmuEngine.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace tq580::test {

inline constexpr std::string_view kFamily1FlashFirmware = R"(
        .family 1
FCTL    = 27            ; flash lines: write enable (bit 1), chip enable (bit 2), power (bit 3),
                        ; output enable (bit 4); the enables are active at 0
WRITE   = 0x18          ; powered and selected, outputs off, write strobe active
STROBE  = 0x1A          ; the same with the strobe released
READ    = 0x0A          ; powered and selected, outputs on, strobe released
COUNT   = 4
LEFT    = 0x50          ; bytes left
NEXT    = 0x51          ; the next byte to program
STAT    = 0x52          ; the last status read
BACK    = 0x60          ; the bytes read back, then the identifier

        .org  0
        JMP   main
        .org  0x20
main:   BCLR  SYSCON, 1     ; HALT stops
        LDL   1
        STA   FADU
        CLR   FADH
        CLR   FADL          ; flash address 0x010000
        LDL   WRITE
        STA   FCTL

        LDL   0x20          ; erase setup, strobe pulse, confirm
        STA   FDAT
        CALL  pulse
        LDL   0xD0
        STA   FDAT
        CALL  ready

        LDL   COUNT
        STA   LEFT
        LDL   0x5A
        STA   NEXT
.prog:  LDL   0x40          ; program setup, strobe pulse, data byte
        STA   FDAT
        CALL  pulse
        MOVA  NEXT
        STA   FDAT
        CALL  ready
        INCF  FADL
        MOVA  NEXT
        ADDL  0x11
        STA   NEXT
        DJNZF LEFT, .prog

        LDL   0xFF          ; read array
        STA   FDAT
        CLR   FADL
        LDL   0x99          ; INDCON: FSR0 and the flash address step up after each access
        STA   INDCON
        LDL   BACK
        STA   FSR0
        LDL   READ
        STA   FCTL
        LDL   COUNT
        STA   LEFT
.read:  MOVA  FDAT          ; a read cycle: the byte, and FADL steps
        STA   IND0
        DJNZF LEFT, .read

        LDL   WRITE
        STA   FCTL
        LDL   0x90          ; read identifier at addresses 0 and 1
        STA   FDAT
        CLR   FADU
        CLR   FADH
        CLR   FADL
        LDL   READ
        STA   FCTL
        MOVA  FDAT
        STA   IND0
        MOVA  FDAT
        STA   IND0
        HALT

; The status after a program or erase: ready when bit 7 is set.
ready:  LDL   READ
        STA   FCTL
.poll:  MOVA  FDAT
        STA   STAT
        JBC   STAT, 7, .poll
        LDL   WRITE
        STA   FCTL
        RET

; The write strobe released and active again: a setup command takes its data byte.
pulse:  LDL   STROBE
        STA   FCTL
        LDL   WRITE
        STA   FCTL
        RET
)";

// An RK7030 engine with the firmware loaded and reset, its flash array holding old contents
// (zeros) across the block boundaries so that the erase shows. A failed assembly is a test failure.
inline std::unique_ptr<CEmuEngine> Family1FlashEngine() {
    AssembleOptions options;
    options.model = "RK7030";
    AssembleResult program = Assemble(kFamily1FlashFirmware, options);
    for (const AsmError& e : program.errors) {
        ADD_FAILURE() << e.ToString();
    }
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine("RK7030", 16, 1, 60);
    engine->SetFamilyCode(kFamily1);
    engine->InitEngine(0);
    engine->LoadImage(program.words);
    engine->ResetChip(0);
    auto array = engine->Cpu().flash.Array();
    std::fill(array.begin() + 0xF000, array.begin() + 0x21000, std::uint8_t{0x00});
    return engine;
}

} // namespace tq580::test
