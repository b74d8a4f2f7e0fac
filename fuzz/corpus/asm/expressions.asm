; Constants and every operator.
A       = 1 + 2 * 3 - (4 / 2) % 3
B       .equ  A << 2 | 1 ^ 3 & ~0x0F
        .equ  C1, -B >> 1
D       = (A < B) + (A <= B) + (A > B) + (A >= B) + (A == B) + (A != B)
E       = A && B || !C1
LATE    = end - start
start:  LDL   lo(0x1234) + hi($1234) - 0b101
        LDL   'A' + '\n'
        ADDL  LATE
        .dw   A, B, C1, D, E, LATE
end:
