; Labels, local labels, jumps and data.
        .org  0x10
start:  LDL   10
        STA   0x40
.loop:  DJNZF 0x40, .loop
        JBS   STATUS, Z, done
        MOVFR ACC, FSR0
        LCALL far
        JMP   start.loop
done:   RET
msg:    .db   "Hi\n", 0, 'x'
table:  .dw   start, done - start, $, -1
        .org  0x100
far:    SCALL 0x20
        RETI
