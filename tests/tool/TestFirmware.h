// Small firmware for the runner's tests, in the project's assembly language for RK7030. Program
// words 12..19 are configuration words the loader clears, so code starts at 0x20.
#pragma once

#include <string_view>

namespace tq580::test {

// Sums 10 + 9 + ... + 1 into 0x41 (55), calls a routine that shows the sum's bits in dot
// column 0 and lights column 1, starts timer 1, waits a little and stops.
inline constexpr std::string_view kSumAndStop = R"(
        .org 0
        JMP   main
        .org 0x20
main:   LDL   0x21
        STA   LCDCON            ; display on
        LDL   0x44
        STA   INDCON            ; LCDD steps LCDA up
        LDL   10
        STA   0x40
        CLR   0x41
.sum:   MOVA  0x40
        ADDF  0x41
        DJNZF 0x40, .sum
        CALL  show
        LDL   0x40
        STA   T1CON             ; timer 1 runs
        LDL   20
        STA   0x42
.wait:  DJNZF 0x42, .wait
        HALT                    ; SYSCON bit 1 clear: the chip stops
        NOP
show:   CLR   LCDA
        MOVA  0x41
        STA   LCDD
        LDL   0x7F
        STA   LCDD
        RET
)";

// A key-entry loop on scan line 0, whose keys are "1", "4", "7" and "0" (return lines 0..3):
// each key pressed shows its digit in the next digit position, from the left, and lights one
// more dot column; then it waits for the key's release.
inline constexpr std::string_view kKeyDigits = R"(
        .org 0
        JMP   main
        .org 0x20
main:   LDL   0x21
        STA   LCDCON            ; display on
        LDL   0xFF
        STA   P0DIR             ; key return lines are inputs
        STA   P0PL              ; pulled up
        LDL   0x50
        STA   KEYCON            ; scan keys, strobe scan line 0
        LDL   0x44
        STA   INDCON            ; LCDD steps LCDA up
        LDL   68
        STA   0x40              ; LCD address of the next digit (row 8/9 cells of columns 4..7)
        CLR   0x42              ; keys taken
wait:   MOVA  P0
        XORL  0xFF
        ANDL  0x0F              ; pressed return lines as 1 bits
        JEQL  0, wait
        STA   0x41
        JBS   0x41, 0, one
        JBS   0x41, 1, four
        JBS   0x41, 2, seven
        LDL   3                 ; "0": cells e|d, g|c, f|b, a|point
        STA   0x50
        LDL   2
        STA   0x51
        LDL   3
        STA   0x52
        LDL   1
        STA   0x53
        JMP   show
one:    CLR   0x50              ; "1": b c
        LDL   2
        STA   0x51
        STA   0x52
        CLR   0x53
        JMP   show
four:   CLR   0x50              ; "4": b c f g
        LDL   3
        STA   0x51
        STA   0x52
        CLR   0x53
        JMP   show
seven:  CLR   0x50              ; "7": a b c
        LDL   2
        STA   0x51
        STA   0x52
        LDL   1
        STA   0x53
show:   MOVA  0x40
        STA   LCDA
        MOVA  0x50
        STA   LCDD
        MOVA  0x51
        STA   LCDD
        MOVA  0x52
        STA   LCDD
        MOVA  0x53
        STA   LCDD
        MOVA  0x40
        ADDL  5
        STA   0x40
        MOVA  0x42
        STA   LCDA
        LDL   0x7F
        STA   LCDD
        INCF  0x42
release: MOVA P0
        XORL  0xFF
        ANDL  0x0F
        JEQL  0, wait
        JMP   release
)";

// Counts its boots in 0x40 (common RAM survives a restart of the same model) and its wake-ups
// in 0x41, and stops between them. Return lines 0..3 may wake it; a key held on scan line 0 does.
inline constexpr std::string_view kBootAndSleep = R"(
        .org 0
        JMP   main
        .org 0x20
main:   INCF  0x40
        LDL   0x21
        STA   LCDCON            ; display on: the key scan runs
        LDL   0xFF
        STA   P0DIR
        STA   P0PL
        LDL   0x50
        STA   KEYCON            ; scan keys, strobe scan line 0
        LDL   0x0F
        STA   PWKE              ; return lines 0..3 may wake the chip
sleep:  HALT                    ; SYSCON bit 1 clear: stop
        INCF  0x41
        JMP   sleep
)";

// Two instructions, then a word that is no instruction.
inline constexpr std::string_view kInvalidAfterTwo = R"(
        .org 0
        JMP   main
        .org 0x20
main:   INCF  0x40
        INCF  0x40
        .dw   0x0003
)";

// Loops for ever, one instruction a pass: a trace line every pass.
inline constexpr std::string_view kEndlessLoop = R"(
        .org 0
        JMP   main
        .org 0x20
main:   INCF  0x40
        JMP   main
)";

} // namespace tq580::test
