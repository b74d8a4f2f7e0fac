; Moves, sign, zero tests and the common result finish of the BCD library.

FZeroA:
        BCD_CLEAR FA, NUM_SIZE
        CLR   FRND
        RET

FCopyAB:
        BCD_COPY FB, FA, NUM_SIZE
        RET

FSwap:
        BCD_SWAP FA, FB, NUM_SIZE
        RET

FLoadA:
        BCD_FROMIND FA, NUM_SIZE
        RET

FLoadB:
        BCD_FROMIND FB, NUM_SIZE
        RET

FStoreA:
        BCD_TOIND FA, NUM_SIZE
        RET

FIsZeroA:
        MOVA  FA+1
        JEQL  0, .zero
        LDL   0
        RET
.zero:  LDL   1
        RET

FNeg:
        CLR   FRND                  ; -FA is exact
        MOVA  FA+1
        JEQL  0, .done              ; zero keeps its single (positive) form
        BTGL  FA+0, 0
.done:  RET

FPercent:
        CLR   FRND                  ; FA / 100 is exact (or too small: 0)
        MOVA  FA+1
        JEQL  0, .done
        JLEL  2, FZeroA             ; below 10^-64: underflow to 0
        ADDL  -2
        STA   FA+1
.done:  RET

; Sets MERR to "math error" and leaves FA = 0.
FMathError:
        LDL   MERR_MATH
        STA   MERR
        JMP   FZeroA

; Finishes a result into FA. In: FW holds 18 digits w1..w18 of the magnitude
; 0.w1w2...w18 * 10^(FREXP - 126), FRSIGN its sign; the exact magnitude may exceed FW by less
; than one unit of w18 (digits cut off below it), never fall short of it. Normalises, rounds half
; up to 14 digits on w15 (so FRND = 1 exactly when w15 >= 5), and checks the range: underflow
; gives 0, overflow a math error. Every operation that cuts digits off leaves its leading digit
; within w1..w4, so w15 is always a digit of the exact result.
FFinish:
        MOVA  FW+0
        BCD_ORALL FW+1, 8
        JBS   STATUS, Z, FZeroA
.norm:  MOVA  FW+0
        ANDL  0xF0
        JBC   STATUS, Z, .round
        MOVA  FREXP
        JEQL  0, FZeroA
        DECF  FREXP
        LDL   0
        BCD_SHL FW, 9
        JMP   .norm
.round: CLR   FRND
        MOVA  FW+7
        JLEL  0x4F, .range          ; w15 below 5: FA is the exact result cut short
        INCF  FRND                  ; rounded up: FA lies above the exact result
        BCLR  STATUS, C
        LDL   1
        DADCF FW+6
        BCD_CARRY FW, 6
        JBC   STATUS, C, .range
        LDL   0x10                  ; 99..9 rounded up to 100..0: one more digit
        STA   FW+0
        INCF  FREXP
.range: MOVA  FREXP
        JLEL  62, FZeroA
        JGEL  190, FMathError
        ADDL  -62
        STA   FA+1
        MOVA  FRSIGN
        STA   FA+0
        BCD_COPY FA+2, FW, 7
        RET
