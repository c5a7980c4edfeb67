/* The test driver's INT 16h: reads and peeks answered from the script by
   DriverKey (C++, on the driver's own stack), the rest passed on. */
#include "platform/realdos/kit/CallC.inc"
        .code16
        .text
        .globl  DriverInt16
DriverInt16:
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x10, %ah
        je      1f
        cmpb    $0x01, %ah
        je      1f
        cmpb    $0x11, %ah
        je      1f
        ljmpw   *%cs:DriverOld16
1:      CALL_C  DriverKey, stackTop, savedSs, savedEsp   /* may change AX and DriverZero */
        /* ZF of the answer into the caller's flags */
        pushw   %bp
        movw    %sp, %bp
        andw    $0xFFBF, 6(%bp)
        cmpb    $0, %cs:DriverZero
        je      2f
        orw     $0x0040, 6(%bp)
2:      popw    %bp
        iret

        .data
        .balign 4
savedEsp:   .long 0
savedSs:    .word 0
        .bss
        .balign 4
        .skip   2048
stackTop:
        .section .note.GNU-stack, "", @progbits
