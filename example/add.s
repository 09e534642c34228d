; add: small sums
        .data
result: .ascii "VALO"
        .byte 12
        .half 300
        .word 70000
