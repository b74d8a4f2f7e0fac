; BCD floating-point library: the routines. The interface and the number layout are in
; bcdfloat.inc. No .org here: the including program places this code anywhere in page 0.

        .include "bcdfloat.inc"
        .include "bcd_macros.inc"
        .include "bcd_core.asm"
        .include "bcd_entry.asm"
        .include "bcd_add.asm"
        .include "bcd_muldiv.asm"
        .include "bcd_divrem.asm"
        .include "bcd_sqrt.asm"
        .include "bcd_format.asm"
