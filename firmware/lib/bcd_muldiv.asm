; Multiplication (shift and add, one digit of FB at a time from the lowest) and division
; (restoring, one quotient digit at a time by repeated subtraction).

FSquare:
        CALL  FCopyAB
FMul:
        CLR   FRND
        MOVA  FA+1
        JEQL  0, .done
        MOVA  FB+1
        JEQL  0, FZeroA
        ADDA  FA+1                  ; product 0.w1..w18 * 10^(Ea + Eb + 2)
        STA   FREXP
        MOVA  FA+0
        XORA  FB+0
        STA   FRSIGN
        BCD_CLEAR FW, 9
        LDL   FB+8
        STA   FSR0
        LDL   7
        STA   FCNT1
.byte:  MOVA  IND0
        ANDL  0x0F
        CALL  FMulDigit
        SWAPA IND0
        ANDL  0x0F
        CALL  FMulDigit
        DECF  FSR0
        DJNZF FCNT1, .byte
        JMP   FFinish
.done:  RET

; FW = (FW + FA's mantissa * ACC) / 10, FW+0 being the units byte.
FMulDigit:
        STA   FCNT2
        JEQL  0, .shift
.add:   BCLR  STATUS, C
        BCD_ADD FW+1, FA+2, 7
        LDL   0
        DADCF FW+0
        DJNZF FCNT2, .add
.shift: LDL   0
        BCD_SHR FW, 9
        RET

FDiv:
        CLR   FRND
        MOVA  FB+1
        JEQL  0, FMathError
        MOVA  FA+1
        JEQL  0, .done
        MOVA  FB+1
        SUBA  FA+1
        ADDL  129                   ; quotient 0.w1..w18 * 10^(Ea - Eb + 3)
        STA   FREXP
        MOVA  FA+0
        XORA  FB+0
        STA   FRSIGN
        LDL   16
        STA   FCNT1
        CALL  FDivDigits
        JMP   FFinish
.done:  RET

; Divides the remainder R = FA+1..FA+8 (FA+1 the units byte, cleared first, FA's mantissa the
; fraction) by FB's mantissa, shifting FCNT1 quotient digits into the bottom of FW. R is
; multiplied by ten between digits, not after the last one, so it ends as the true remainder
; of the last digit.
FDivDigits:
        CLR   FA+1
        BCD_CLEAR FW, 9
.digit: CLR   FCNT2
.sub:   BSET  STATUS, C
        BCD_SUB FA+2, FB+2, 7
        LDL   0
        DSBCF FA+1
        JBC   STATUS, C, .restore
        INCF  FCNT2
        JMP   .sub
.restore:
        BCLR  STATUS, C
        BCD_ADD FA+2, FB+2, 7
        LDL   0
        DADCF FA+1
        MOVA  FCNT2
        BCD_SHL FW, 9
        DJNZF FCNT1, .next
        RET
.next:  LDL   0
        BCD_SHL FA+1, 8
        JMP   .digit
