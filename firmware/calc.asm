; The demo calculator firmware for the RK7030 chip: a school calculator with a 12-character
; dot-matrix line for the expression and a 10-digit line for the result.
;
; Start-up sets the chip up and shows "0" and the cursor. The main loop sleeps in halt mode
; until a key (through the port interrupt) or the half-second timer wakes it; after a key it
; scans the matrix, confirms the key after a short settling delay, acts on it and waits for its
; release, halted between looks. See README.md for the layout of the source and the memory map.

        .model RK7030
        .include "defs.inc"
        .include "lib/bcdfloat.inc"

        .org  0
        JMP   start
        .org  2
        JMP   port_isr
        .org  8
        JMP   timer_isr

        .org  0x20
start:  LDL   SYS_SETUP
        STA   SYSCON
        LDBSR 0
        LDL   0xF4              ; LCDD steps LCDA up; pointers do not step
        STA   INDCON
        LDL   DISP_ON
        STA   LCDCON
        CLR   PIE
        CLR   PWKE
        LDL   0xFF
        STA   P0DIR             ; key return lines are inputs
        LDL   KEY_SCAN
        STA   KEYCON
        LDL   0xFF
        STA   P0PL              ; pulled up
        CLR   TIF
        LDL   T1_RELOAD
        STA   T1RL
        LDL   0x02
        STA   TIE               ; timer 1 interrupts
        CLR   FLAGS
        CLR   IDLEL
        CLR   IDLEH
        CALL  FZeroA            ; Ans and memory start at 0
        LDL   ANS
        STA   FSR0
        CALL  FStoreA
        LDL   MEM
        STA   FSR0
        CALL  FStoreA
        CALL  do_ce             ; "0", empty expression
        CALL  restart_blink
        CALL  refresh_line      ; the cursor
        BSET  SYSCON, 2         ; interrupts on

main:   CALL  take_tick
        JBS   FLAGS, F_KEYWK, .look
        CALL  wait_key          ; until a key line or the timer interrupts
        JMP   main
.look:  BCLR  FLAGS, F_KEYWK
        CALL  scan_keys
        JEQL  K_NONE, main
        STA   KEY
        CALL  delay_2ms         ; the key must still be down after settling
        CALL  scan_keys
        JEQ   KEY, .act
        JMP   main
.act:   CLR   IDLEL
        CLR   IDLEH
        CALL  handle_key
        CALL  poll_timer        ; wait for the release, looking every 10 ms
.held:  CALL  nap
        CALL  scan_keys
        JEQL  K_NONE, .up
        JMP   .held
.up:    CALL  restart_blink
        BCLR  FLAGS, F_KEYWK
        JMP   main

        .include "keys.inc"
        .include "power.inc"
        .include "isr.inc"
        .include "actions.inc"
        .include "editor.inc"
        .include "eval.inc"
        .include "lcd.inc"
        .include "font.inc"
        .include "lib/bcdfloat.asm"
