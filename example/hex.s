; hex: masks written in hexadecimal
        .data
result: .ascii "VALO"
        .half 0xBEEF
        .word 0xDEADBEEF
