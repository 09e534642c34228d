; div: 42 / 6, written with an instruction the
; stand-in assembler does not know, so it never gets a dump
        .text
        div r1, r2
        .data
result: .ascii "VALO"
        .byte 7
