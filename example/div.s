; div: 42 / 6
        .data
result: .ascii "VALO"
        .byte 7
