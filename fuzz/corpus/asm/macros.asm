; Macros with parameters, private local labels and nesting.
        .macro spin n, reg
        LDL   n
        STA   reg
.l:     DJNZF reg, .l
        .endm
        .macro twice n
        spin  n, 0x41
        spin  n * 2, 0x42
        .endm
main:   twice 3
        spin  1 + 2, 0x43
        .macro count n
        .if n > 0
        .dw   n
        count n - 1
        .endif
        .endm
        count 4
