; mul: 6 * 7, with a bug
        .data
result: .ascii "VALO"
        .byte 40
        .half 42
        .byte 153  ; scratch, not checked
