/* Entry of a .COM: DOS jumps to 0100h with CS = DS = ES = SS = the program
   segment prefix. Our own stack after the zeroed data, then the C++ start. */
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        /* DOS may have given us less than the image and its stack need:
           PSP:0002 is the first segment beyond our memory */
        movw    0x02, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $__memory_paragraphs, %ax
        jae     2f
        movw    $no_memory, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21
2:      cli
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

no_memory:
        .ascii  "Not enough memory\r\n$"

        .section .note.GNU-stack, "", @progbits
