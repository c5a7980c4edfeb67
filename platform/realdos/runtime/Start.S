/* Entry of a .COM: DOS jumps to 0100h with CS = DS = ES = SS = the program
   segment prefix. First, in 8086 code, whether the processor is a 386 or
   later (the rest is 386 code); then the start-up part moved up to where
   it was linked (Com.ld), the zeroed data, the start-up's own stack, the
   C++ start. */
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        /* 8086 and 80186: flags bits 12-15 always read as set */
        pushf
        popw    %ax
        movw    %ax, %cx
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      1f
        /* 80286 in real mode: bits 12-14 (IOPL, NT) always read as clear */
        movw    %cx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %cx
        popf
        testw   $0x7000, %ax
        jnz     __processor_checked
1:      movw    $__cpu_message, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21
        .globl  __processor_checked
__processor_checked:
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
2:      cli                             /* no interrupt frames on either stack meanwhile */
        /* the start-up part up to its place, from its end: the two may overlap */
        std
        movw    $__startup_load_last, %si
        movw    $__startup_last, %di
        movw    $__startup_bytes, %cx
        rep movsb
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $__startup_stack_top, %esp
        sti
        calll   RuntimeStart
        /* RuntimeStart ends the program; nothing comes back here */
3:      hlt
        jmp     3b

no_memory:
        .ascii  "Not enough memory\r\n$"

        .section .note.GNU-stack, "", @progbits
