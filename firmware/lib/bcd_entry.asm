; Building FA from a typed number, one key at a time. While the number is built, FA's
; mantissa collects the significant digits from the left and its exponent byte counts the
; digits before the point (64 = none); FNumEnd normalises and rounds.

FNumBegin:
        CLR   NUMCNT
        CLR   NUMPT
        CLR   NUMRND
        BCD_CLEAR FA, NUM_SIZE
        LDL   64
        STA   FA+1
        RET

FNumPoint:
        LDL   1
        STA   NUMPT
        RET

FNumDigit:
        STA   FCNT1                 ; the digit
        JEQL  0, .zero
.significant:
        MOVA  NUMCNT
        JGEL  14, .beyond
        BCLR  STATUS, C
        RRCA  NUMCNT                ; byte of the digit: FA+2 + NUMCNT / 2
        ADDL  FA+2
        STA   FSR0
        MOVA  FCNT1
        JBS   NUMCNT, 0, .low
        SWAPA FCNT1                 ; even positions take the high nibble
.low:   ORF   IND0
        INCF  NUMCNT
        JMP   .scale
.beyond:
        JGEL  15, .scale            ; only the first dropped digit matters for rounding
        MOVA  FCNT1
        STA   NUMRND
        INCF  NUMCNT
.scale: JBS   NUMPT, 0, .done       ; after the point the exponent stays
        MOVA  FA+1
        JEQL  255, .done            ; saturates; FNumEnd reports the overflow
        INCF  FA+1
.done:  RET
.zero:  MOVA  NUMCNT
        JEQL  0, .leading
        JMP   .significant
.leading:                           ; a leading zero only scales after the point
        JBC   NUMPT, 0, .done
        MOVA  FA+1
        JEQL  0, .done
        DECF  FA+1
        RET

FNumEnd:
        MOVA  NUMCNT
        JEQL  0, FZeroA
        MOVA  FA+1
        JEQL  0, FZeroA
        JGEL  128, FMathError
        ADDL  64
        STA   FREXP
        CLR   FRSIGN
        CLR   FW+0
        BCD_COPY FW+1, FA+2, 7
        SWAPA NUMRND
        STA   FW+8
        JMP   FFinish
