header text VALOR:INT8,1
int16,0x0304
ASCII[5],hello