; The other core family and another model's register names.
        .model RK7040
        CLR   IND2
        .family 1
        MUL   0x20
        MULL  7
.l:     IJNZA 0x21, .l
        .family 3
        STLN  0x20
        .model rk7030
        CLR   P0
