; Addition and subtraction. The operand with the smaller exponent is shifted right into FW
; (two guard digits below the 14), then FA's mantissa is added to it or subtracted from it.
; Digits shifted out below the guard digits are not lost for rounding: FRND collects them (not
; 0 when any was), and a difference that had them is taken one unit of w18 lower, so that FW is
; the exact result cut short, as FFinish wants it, for a sum and a difference alike.

FSub:
        MOVA  FB+1
        JEQL  0, FAdd
        BTGL  FB+0, 0
FAdd:
        CLR   FRND
        MOVA  FB+1
        JEQL  0, .done              ; x + 0
        MOVA  FA+1
        JEQL  0, .takeB             ; 0 + y
        JGE   FB+1, .ordered
        CALL  FSwap                 ; FA now has the larger exponent
.ordered:
        MOVA  FB+1
        SUBA  FA+1                  ; d = exponent difference
        JGEL  16, .tiny             ; FB lies below the guard digits
        STA   FCNT1
        CLR   FW+0
        BCD_COPY FW+1, FB+2, 7
        CLR   FW+8
        MOVA  FCNT1
        JEQL  0, .aligned
.shift: LDL   0
        BCD_SHR FW, 9
        ORF   FRND                  ; the digit shifted out
        DJNZF FCNT1, .shift
.aligned:
        MOVA  FA+1                  ; FW is 0.w1..w18 * 10^(Ea + 2)
        ADDL  64
        STA   FREXP
        MOVA  FA+0
        STA   FRSIGN
        XORA  FB+0
        JEQL  0, .same
        BSET  STATUS, C             ; signs differ: FW = |FB| - |FA|
        LDL   0
        DSBCF FW+8
        BCD_SUB FW+1, FA+2, 7
        LDL   0
        DSBCF FW+0
        JBC   STATUS, C, .negate
        BTGL  FRSIGN, 0             ; |FB| was larger: its sign wins
        JMP   FFinish
.negate:                            ; |FA| was larger: FW = 10^18 - FW
        BCD_NINES FW, 9
        MOVA  FRND                  ; digits of FB cut off: 10^18 - 1 - FW is the exact
        JEQL  0, .complement        ; difference cut short
        JMP   FFinish
.complement:
        BCLR  STATUS, C
        LDL   1
        DADCF FW+8
        BCD_CARRY FW, 8
        JMP   FFinish
.same:  BCLR  STATUS, C
        BCD_ADD FW+1, FA+2, 7
        LDL   0
        DADCF FW+0
        JMP   FFinish
.takeB: BCD_COPY FA, FB, NUM_SIZE
.done:  RET
.tiny:  MOVA  FA+0                  ; the result rounds to FA, which lies above the exact
        XORA  FB+0                  ; result when the signs differ (FRND = 1)
        STA   FRND
        RET
