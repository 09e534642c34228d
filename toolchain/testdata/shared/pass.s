; every directive the stand-in knows
        .data
result: .ascii "VALO"  ; marker
        .byte 1, 0x02, -1
        .half 0xBEEF
        .word 4294967295
        .ascii "a\tb"
