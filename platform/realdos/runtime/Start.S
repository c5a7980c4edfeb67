/* Entry of a .COM: DOS jumps to 0100h with CS = DS = ES = SS = the program
   segment prefix. Our own stack after the zeroed data, then the C++ start. */
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        cli
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        calll   RuntimeStart
        /* RuntimeStart ends the program; nothing comes back here */
1:      hlt
        jmp     1b

        .section .note.GNU-stack, "", @progbits
