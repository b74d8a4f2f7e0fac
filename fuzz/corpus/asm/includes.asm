; The main source and the files it includes, each after a line "@@@ NAME".
        .include "lib/defs.inc"
        .include "lib/defs.inc"
        store SLOT
@@@ lib/defs.inc
        .ifndef DEFS_INC
DEFS_INC = 1
BASE    = 0x40
        .include "more/regs.inc"
        .macro store r
        STA   r
        .endm
        .endif
@@@ lib/more/regs.inc
SLOT    = BASE + 1
