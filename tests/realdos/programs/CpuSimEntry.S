/* CPUSIM.COM's single-step handler: after each instruction of the traced
   program, a word that PUSHF just left is made what an 8086 (bits 12-15
   set) or an 80286 in real mode (bits 12-15 clear) would have pushed; at
   the traced program's INT 21h AH=4Ch our vector is given back and the
   program ends CPUSIM with its own code; at CpuSimChecked the check has
   passed and CPUSIM ends with 3. */
        .code16
        .text
        .globl  CpuSimTrap
CpuSimTrap:
        pushw   %bp
        movw    %sp, %bp                /* 2 IP, 4 CS, 6 flags, 8 the traced stack */
        pushw   %ax
        pushw   %bx
        pushw   %ds
        movw    4(%bp), %ds             /* the traced program's segment (SS too) */
        movw    %cs:CpuSimLastIp, %bx
        cmpb    $0x9C, (%bx)
        jne     1f
        movw    8(%bp), %ax
        orw     %cs:CpuSimOr, %ax
        andw    %cs:CpuSimAnd, %ax
        movw    %ax, 8(%bp)
1:      movw    2(%bp), %bx
        movw    %bx, %cs:CpuSimLastIp
        cmpw    %cs:CpuSimChecked, %bx
        je      3f
        cmpw    $0x21CD, (%bx)          /* INT 21h next, AH = 4Ch: the end */
        jne     2f
        cmpb    $0x4C, -1(%bp)
        jne     2f
        call    back01
2:      popw    %ds
        popw    %bx
        popw    %ax
        popw    %bp
        iret
3:      call    back01
        movw    $0x4C03, %ax
        int     $0x21

/* INT 01h as it was */
back01: pushw   %ds
        xorw    %ax, %ax
        movw    %ax, %ds
        movl    %cs:CpuSimOld01, %eax
        movl    %eax, 4
        popw    %ds
        ret

/* CpuSimRun(segment = ax): into the program at segment:0100h, traced,
   on the stack at the top of its segment; never comes back. */
        .globl  CpuSimRun
CpuSimRun:
        cli
        movw    %ax, %ss
        movl    $0xFFFE, %esp
        movw    %ax, %ds
        movw    %ax, %es
        pushw   $0                      /* a RET would end at PSP:0000 */
        pushw   $0x0302                 /* flags: TF and IF */
        pushw   %ax
        pushw   $0x0100
        iret

        .data
        .globl  CpuSimOld01, CpuSimLastIp, CpuSimChecked, CpuSimOr, CpuSimAnd
        .balign 4
CpuSimOld01:    .long 0
CpuSimLastIp:   .word 0x0100
CpuSimChecked:  .word 0
CpuSimOr:       .word 0
CpuSimAnd:      .word 0xFFFF

        .section .note.GNU-stack, "", @progbits
