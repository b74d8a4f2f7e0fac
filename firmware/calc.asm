; The demo calculator firmware for the RK7030 chip: a school calculator with a 12-character
; dot-matrix line for the expression and a 10-digit line for the result.
;
; Start-up sets the chip up and shows "0" and the cursor. The main loop sleeps in halt mode
; until a key (through the port interrupt) or the half-second timer wakes it. A key that wakes
; it is scanned, confirmed after a short settling delay and put into the key queue; from then
; on until every key is up, timer 1 looks at the keys every 10 ms from its interrupt and queues
; each new one, also while a key acts. The main loop takes the queue in order and acts on each
; key, halted between the looks while nothing waits. See README.md for the layout of the
; source and the memory map.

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
        CLR   KQIN              ; the key queue is empty and no key is down
        CLR   KQOUT
        LDL   K_NONE
        STA   KHELD
        STA   KUNDER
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
        CALL  take_key
        JEQL  K_NONE, .none
        STA   KEY
        CLR   IDLEL
        CLR   IDLEH
        CALL  handle_key
        JMP   main
.none:  JBS   FLAGS, F_POLL, .held
        JBS   FLAGS, F_KEYWK, .look
        CALL  wait_key          ; until a key line or the timer interrupts
        JMP   main
.look:  BCLR  FLAGS, F_KEYWK
        CALL  scan_keys
        JEQL  K_NONE, main
        STA   KEY
        CALL  delay_2ms         ; the key must still be down after settling
        CALL  scan_keys
        JEQ   KEY, .down
        JMP   main
.down:  STA   KHELD             ; down already: the key look does not take it again
        CALL  put_key
        CALL  poll_timer        ; the key look runs until every key is up
        JMP   main
.held:  BCLR  SYSCON, 2         ; no look between these tests and the switch back to the blink
        MOVA  KHELD
        JEQL  K_NONE, .up
        BSET  SYSCON, 2
        CALL  nap               ; until the next look
        JMP   main
.up:    MOVA  KQOUT
        JEQ   KQIN, .quiet
        BSET  SYSCON, 2         ; a key came in since the queue was taken: it goes first
        JMP   main
.quiet: CALL  restart_blink
        BCLR  FLAGS, F_KEYWK
        BSET  SYSCON, 2
        JMP   main

        .include "keys.inc"
        .include "keyqueue.inc"
        .include "power.inc"
        .include "isr.inc"
        .include "actions.inc"
        .include "editor.inc"
        .include "eval.inc"
        .include "lcd.inc"
        .include "font.inc"
        .include "lib/bcdfloat.asm"
