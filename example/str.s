; str: copies a text
        .data
result: .ascii "VALO"
        .ascii "hola mundo"
