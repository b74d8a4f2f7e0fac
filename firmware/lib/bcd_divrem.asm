; Integer division with remainder.

; ACC = 1 when FA is a non-negative integer (0 included), else 0.
FIsWholeA:
        MOVA  FA+0
        JEQL  0, .positive
        LDL   0
        RET
.positive:
        MOVA  FA+1
        JEQL  0, .yes
        JLEL  64, .no               ; 0 < |FA| < 1
        ADDL  -64                   ; integer digits
        JGEL  14, .yes
        STA   FCNT1
        BCD_COPY FW, FA+2, 7
.shift: LDL   0                     ; drop the integer digits; the fraction must be 0
        BCD_SHL FW, 7
        DJNZF FCNT1, .shift
        MOVA  FW+0
        BCD_ORALL FW+1, 6
        JBS   STATUS, Z, .yes
.no:    LDL   0
        RET
.yes:   LDL   1
        RET

FDivRem:
        CALL  FIsWholeA
        STA   FREXP                 ; FREXP and FRSIGN are free until the results are finished
        CALL  FSwap
        CALL  FIsWholeA
        ANDA  FREXP
        STA   FREXP
        CALL  FSwap
        MOVA  FREXP
        JEQL  0, FMathError
        MOVA  FB+1
        JEQL  0, FMathError
        MOVA  FA+1
        JEQL  0, .small
        JGE   FB+1, .digits
.small: CALL  FCopyAB               ; FA < FB: quotient 0, remainder FA
        JMP   FZeroA
.digits:
        MOVA  FB+1
        SUBA  FA+1
        ADDL  1                     ; quotient digits
        JGEL  15, FMathError
        STA   FCNT1
        MOVA  FB+1                  ; remainder 0.w1..w18 * 10^(Eb + 2)
        ADDL  64
        STA   FREXP
        CALL  FDivDigits
        BCD_COPY FB, FW, 9          ; park the quotient digits in FB
        BCD_COPY FW, FA+1, 8
        CLR   FW+8
        CLR   FRSIGN
        CALL  FFinish               ; FA = remainder
        BCD_SWAP FW, FB, 9          ; FW = quotient digits
        BCD_COPY FB, FA, NUM_SIZE   ; FB = remainder
        LDL   144                   ; the quotient is an integer: 0.w1..w18 * 10^18
        STA   FREXP
        CLR   FRSIGN
        JMP   FFinish
