        .data
result: .ascii "VALO"
        .half 41
