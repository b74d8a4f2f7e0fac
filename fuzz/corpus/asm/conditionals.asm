; Conditional assembly and include guards.
VERSION = 2
        .ifndef GUARD
GUARD = 1
        .if VERSION >= 2 && !(VERSION == 3)
        NOP
        .else
        RET
        .endif
        .endif
        .ifdef acc
        .dw   1
        .endif
        .ifdef missing
        .dw   2
        .else
        .dw   3
        .endif
