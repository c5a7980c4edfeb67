/* SLOWKEY's keyboard interrupt: interrupts on, three clock ticks waited
   for with the keyboard's interrupt still in service, then the key passed
   on to the handler before (which reads it and ends the interrupt). */
        .code16
        .text
        .globl  SlowKeyInt09
SlowKeyInt09:
        sti
        pushw   %ax
        pushw   %cx
        pushw   %ds
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    $3, %cx
1:      movw    0x6C, %ax               /* the BIOS's tick count, low word */
2:      cmpw    0x6C, %ax
        je      2b
        loop    1b
        popw    %ds
        popw    %cx
        popw    %ax
        cli
        ljmpw   *%cs:SlowKeyOld09
        .section .note.GNU-stack, "", @progbits
