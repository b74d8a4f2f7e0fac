; FA to the ten-digit line. N, the ten digits shown, is FA scaled so that its integer part uses
; as many positions as it needs and the fraction the rest (nine when the integer part is 0):
; N sits in FW+0..FW+4, the next digit (for rounding) in the high nibble of FW+5, and FCNT2
; counts N's fraction digits.

FFormat:
        CLR   DNEG
        LDL   NOPOINT
        STA   DPOINT
        BCD_FILL DIGITS, 10, DBLANK
        MOVA  FA+1
        JEQL  0, .zero
        JGEL  75, .overflow         ; more than ten integer digits
        BCD_COPY FW, FA+2, 7
        CLR   FW+7
        CLR   FW+8
        MOVA  FA+1
        JGEL  65, .whole
        SUBL  65                    ; |FA| < 1: shift right 1 - E digits behind "0."
        JLEL  12, .count
        LDL   12
.count: STA   FCNT1
.shr:   LDL   0
        BCD_SHR FW, 6
        DJNZF FCNT1, .shr
        LDL   9
        STA   FCNT2
        JMP   .round
.whole: SUBL  74                    ; 10 - E fraction digits
        STA   FCNT2
.round: MOVA  FW+5
        JLEL  0x4F, .strip
        BCLR  STATUS, C
        LDL   1
        DADCF FW+4
        BCD_CARRY FW, 4
        JBC   STATUS, C, .strip
        MOVA  FCNT2                 ; 9999999999.5 and the like need one more integer digit
        JEQL  0, .overflow
        DECF  FCNT2
        LDL   0x10
        STA   FW+0
.strip: MOVA  FCNT2                 ; trailing zeros of the fraction go
        JEQL  0, .digits
        MOVA  FW+4
        ANDL  0x0F
        JBC   STATUS, Z, .digits
        LDL   0
        BCD_SHR FW, 5
        DECF  FCNT2
        JMP   .strip
.digits:
        MOVA  FW+0
        BCD_ORALL FW+1, 4
        JBS   STATUS, Z, .zero      ; too small to show: 0, never -0
        MOVA  FA+0
        STA   DNEG
        BCD_UNPACK FW, DIGITS, 5
        MOVA  FCNT2
        SUBL  9                     ; the units digit sits at 9 - fraction digits
        STA   FCNT1
        MOVA  FCNT2
        JEQL  0, .blank
        MOVA  FCNT1
        STA   DPOINT
.blank: MOVA  FCNT1                 ; leading zeros before the units digit go blank
        JEQL  0, .done
        LDL   DIGITS
        STA   FSR0
.lead:  MOVA  IND0
        JEQL  0, .blankIt
        RET
.blankIt:
        LDL   DBLANK
        STA   IND0
        INCF  FSR0
        DJNZF FCNT1, .lead
.done:  RET
.zero:  CLR   DNEG
        CLR   DIGITS+9
        RET
.overflow:
        LDL   MERR_OVERFLOW
        STA   MERR
        RET
