; FA to the ten-digit line (the forms are described at FFormat in bcdfloat.inc). FRoundTo rounds
; FA's digits to the places shown and gives the exponent E' = FREXP - 64 of the rounded value
; (0.d1d2... * 10^E'); the fixed form then puts the digits in a ten-digit field N in FW+1..FW+5,
; FCNT2 counting N's fraction digits, and the scientific form takes seven of them.

FFormat:
        CLR   DNEG
        LDL   NOPOINT
        STA   DPOINT
        BCD_FILL DIGITS, 10, DBLANK
        MOVA  FA+1
        JEQL  0, .zero
        MOVA  FA+0
        STA   DNEG
        MOVA  FA+1
        JGEL  75, .sci              ; 10^10 and more
        JLEL  64, .fraction
        LDL   10                    ; ten digits
        CALL  FRoundTo
        MOVA  FREXP
        JGEL  75, .sci              ; 9999999999.5 and the like round to 10^10
        JMP   .whole
.fraction:                          ; |FA| < 1: nine places after the point
        JLEL  55, .sci              ; below 10^-9 not one place would show a digit
        ADDL  -55                   ; 9 + E digits of FA reach the ninth place
        CALL  FRoundTo
        MOVA  FA+1
        JGEL  62, .fixed            ; from 0.001 on, seven digits or more show
        MOVA  FCNT2
        JEQL  0, .fixed             ; nothing dropped: the fixed form shows FA whole
        JMP   .sci
.fixed: MOVA  FREXP
        JGEL  65, .whole            ; 0.9999999996 and the like round to 1
        SUBL  65                    ; shift right 1 - E' digits behind "0."
        STA   FCNT1
.shr:   LDL   0
        BCD_SHR FW+1, 5
        DJNZF FCNT1, .shr
        LDL   9
        STA   FCNT2
        JMP   .strip
.whole: MOVA  FREXP
        SUBL  74                    ; 10 - E' fraction digits
        STA   FCNT2
.strip: MOVA  FCNT2                 ; trailing zeros of the fraction go
        JEQL  0, .digits
        MOVA  FW+5
        ANDL  0x0F
        JBC   STATUS, Z, .digits
        LDL   0
        BCD_SHR FW+1, 5
        DECF  FCNT2
        JMP   .strip
.digits:
        BCD_UNPACK FW+1, DIGITS, 5
        MOVA  FCNT2
        SUBL  9                     ; the units digit sits at 9 - fraction digits
        STA   FCNT1
        MOVA  FCNT2
        JEQL  0, FBlankLeading
        MOVA  FCNT1
        STA   DPOINT
        JMP   FBlankLeading
.zero:  CLR   DIGITS+9
        RET

; The scientific form: seven digits d.dddddd of FA rounded, trailing zeros dropped, before the
; exponent E' - 1 in the last three places.
.sci:   LDL   7
        CALL  FRoundTo
        CLR   FCNT1                 ; zeros dropped = blank places on the left
.trail: MOVA  FW+4                  ; the seventh place: high nibble of FW+4; while it
        ANDL  0xF0                  ; holds 0, the digits move one place right
        JBC   STATUS, Z, .place
        LDL   0
        BCD_SHR FW+1, 4
        INCF  FCNT1
        JMP   .trail
.place: BCD_UNPACK FW+1, DIGITS, 4   ; the last digit at DIGITS+6
        MOVA  FCNT1
        STA   DPOINT                ; the first digit, right of the blanks
        MOVA  FREXP                 ; exponent E' - 1 = FREXP - 65
        JGEL  65, .up
        SUBL  65
        STA   FCNT2
        LDL   DMINUS
        JMP   .sign
.up:    ADDL  -65
        STA   FCNT2
        LDL   DBLANK
.sign:  STA   DIGITS+7
        CLR   DIGITS+8              ; two decimal digits of FCNT2 (0..64)
.tens:  MOVA  FCNT2
        JLEL  9, .units
        ADDL  -10
        STA   FCNT2
        INCF  DIGITS+8
        JMP   .tens
.units: STA   DIGITS+9
        JMP   FBlankLeading

; The first FCNT1 places of DIGITS that hold 0 before any other digit go blank.
FBlankLeading:
        MOVA  FCNT1
        JEQL  0, .done
        LDL   DIGITS
        STA   FSR0
.lead:  MOVA  IND0
        JEQL  0, .blank
        RET
.blank: LDL   DBLANK
        STA   IND0
        INCF  FSR0
        DJNZF FCNT1, .lead
.done:  RET

; FRoundTo: FW+1..FW+7 = FA's 14 digits rounded half up to the first ACC (1..10) of them, the
; rest 0, FW+0 = 0; FREXP = FA's exponent byte, one more when the rounding carried to a new
; digit (99.96 to two digits is 0.10 * 10^3). Decides a tie of FA's dropped digits by FRND:
; when FA was rounded up, the exact result lies below the half and rounds down. FCNT2 = 0 when
; the dropped digits are all 0.
FRoundTo:
        SUBL  14                    ; 14 - ACC digits dropped
        STA   FCNT1
        STA   FRSIGN                ; free here: kept for the shift back
        MOVA  FA+1
        STA   FREXP
        CLR   FW+0                  ; room for the carry
        BCD_COPY FW+1, FA+2, 7
        CLR   FCNT2                 ; the dropped digits: the last one out (the first dropped)
.drop:  MOVA  FCNT2                 ; in the low nibble, bit 7 when any after it was not 0
        JEQL  0, .out
        LDL   0x80
        STA   FCNT2
.out:   LDL   0
        BCD_SHR FW, 8
        ORF   FCNT2
        DJNZF FCNT1, .drop
        MOVA  FCNT2
        ANDL  0x0F
        JLEL  4, .back              ; below the half
        JGEL  6, .up
        MOVA  FCNT2
        JGEL  0x80, .up             ; above the half
        JBS   FRND, 0, .back        ; the half itself, which FA only reached by rounding up
.up:    BCLR  STATUS, C
        LDL   1
        DADCF FW+7
        BCD_CARRY FW, 7
.back:  MOVA  FRSIGN
        STA   FCNT1
.shl:   LDL   0
        BCD_SHL FW, 8
        DJNZF FCNT1, .shl
        MOVA  FW+0
        JEQL  0, .done
        CLR   FW+0                  ; 99..9 rounded up: 10..0, one digit more
        LDL   0x10
        STA   FW+1
        INCF  FREXP
.done:  RET
