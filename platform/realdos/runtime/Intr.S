/* RealIntr(n = eax, regs = edx): INT n through the vector table. The
   interrupt frame (flags, our CS, the return offset) is built by hand and
   the service entered with lret, so nothing shared is written and any
   interrupt may call this again meanwhile. Offsets as in Intr.h. */
        .code16
        .text
        .globl  RealIntr
RealIntr:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        pushl   %edx                    /* the record, for the way back */
        xorw    %bx, %bx
        movw    %bx, %fs
        movzbl  %al, %ebx
        movl    %fs:(,%ebx,4), %ecx     /* the vector: offset, segment */
        pushfw
        pushw   %cs
        pushw   $1f
        pushl   %ecx
        movl    %edx, %edi
        movw    30(%edi), %es
        movl    0(%edi), %eax
        movl    4(%edi), %ebx
        movl    8(%edi), %ecx
        movl    12(%edi), %edx
        movl    16(%edi), %esi
        movl    24(%edi), %ebp
        movw    28(%edi), %ds
        movl    %cs:20(%edi), %edi
        cli
        lretw                           /* into the service; its iret comes back to 1 */
1:      pushw   %ds
        pushfw
        pushl   %edi
        movw    %cs, %di
        movw    %di, %ds
        movl    8(%esp), %edi
        movl    %eax, 0(%edi)
        movl    %ebx, 4(%edi)
        movl    %ecx, 8(%edi)
        movl    %edx, 12(%edi)
        movl    %esi, 16(%edi)
        movl    %ebp, 24(%edi)
        movw    %es, 30(%edi)
        popl    %eax
        movl    %eax, 20(%edi)
        popw    %ax
        movw    %ax, 32(%edi)
        popw    %ax
        movw    %ax, 28(%edi)
        popl    %edx
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        retl

        .section .note.GNU-stack, "", @progbits
