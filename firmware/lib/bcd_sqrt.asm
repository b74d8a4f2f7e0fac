; Square root, digit by digit as by hand: each step brings down the next pair of digits into the
; remainder R (FW) and subtracts the odd numbers 20Q+1, 20Q+3, ... (kept in T, FB) while it can.
; After 15 steps T - 1 = 2Q, Q being the root's first 15 digits; 5 * 2Q = 10Q lands in FW just
; where FFinish wants it. Perfect squares come out exact.

FSqrt:
        CLR   FRND
        MOVA  FA+1
        JEQL  0, .done
        MOVA  FA+0
        JEQL  0, .positive
        JMP   FMathError
.positive:
        MOVA  FA+1
        STA   FREXP
        BCD_COPY FA+1, FA+2, 7      ; radicand digits S = FA+1..FA+8, pairs from the top
        CLR   FA+8
        JBC   FREXP, 0, .even
        INCF  FREXP                 ; odd exponent: 0.0d1d2... * 10^(E+1)
        LDL   0
        BCD_SHR FA+1, 8
.even:  BCLR  STATUS, C
        RRCA  FREXP
        ADDL  96                    ; root 0.w1..w18 * 10^(E'/2 + 2)
        STA   FREXP
        CLR   FRSIGN
        BCD_CLEAR FW, 9
        BCD_CLEAR FB, 9
        LDL   15
        STA   FCNT1
.step:  BCD_COPY FW, FW+1, 8        ; R = 100 R + next pair
        MOVA  FA+1
        STA   FW+8
        BCD_COPY FA+1, FA+2, 7
        CLR   FA+8
        BCLR  STATUS, C             ; T = 20Q + 1
        LDL   1
        DADCF FB+8
        BCD_CARRY FB, 8
.try:   BSET  STATUS, C
        BCD_SUB FW, FB, 9
        JBC   STATUS, C, .restore
        BCLR  STATUS, C             ; next odd number
        LDL   2
        DADCF FB+8
        BCD_CARRY FB, 8
        JMP   .try
.restore:
        BCLR  STATUS, C
        BCD_ADD FW, FB, 9
        BSET  STATUS, C             ; T - 1 = 2Q with the new digit
        LDL   1
        DSBCF FB+8
        BCD_BORROW FB, 8
        DJNZF FCNT1, .next
        BCD_COPY FW, FB, 9          ; FW = 2Q * 5
        BCLR  STATUS, C
        BCD_ADD FW, FW, 9
        BCLR  STATUS, C
        BCD_ADD FW, FW, 9
        BCLR  STATUS, C
        BCD_ADD FW, FB, 9
        JMP   FFinish
.next:  LDL   0                     ; 20Q for the next step
        BCD_SHL FB, 9
        JMP   .step
.done:  RET
