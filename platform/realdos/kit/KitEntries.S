/* The kit's interrupt entries. The clock tick, DOS idle and multiplex
   entries run their C++ on the pop-up's stack, which is free whenever no
   entry runs (KitStack, set by KitSetStacks): they all run with
   interrupts off, so they never meet there, except inside the activation
   or the removal they start, which then goes on on that same stack. A
   tick or an idle call that comes meanwhile only passes the interrupt
   on; a multiplex call (the pop-up's own unload request) runs on the
   caller's stack, which is then ours. The keyboard entries decide in a
   few instructions and never call C++. */
        .code16
        .text

#include "platform/realdos/kit/CallC.inc"

/* ZF set when the BIOS shift state is exactly our hot key's and the hot
   key is live: the key is ours (also its repeats while an activation waits
   or runs). Uses AX and FS. */
.macro  HOTKEY_SHIFT
        xorw    %ax, %ax
        movw    %ax, %fs
        movb    %fs:0x417, %al
        andb    $0x0F, %al
        cmpb    %cs:KitHotShift, %al
        jne     9f
        cmpb    $1, %cs:KitLive
9:
.endm

/* An activation is asked for, unless one is running. */
.macro  ASK_POPUP
        cmpb    $0, %cs:KitActive
        jne     9f
        movb    $1, %cs:KitPending
9:
.endm

/* Clock tick: the BIOS's first, then a look for a pending activation. */
        .globl  KitInt08
KitInt08:
        pushfw
        lcallw  *%cs:KitOld08
        cmpb    $0, %cs:stackBusy
        jne     1f
        movb    $1, %cs:stackBusy
        CALL_C  KitOnTick, *%cs:KitStack, savedSs, savedEsp
        movb    $0, %cs:stackBusy
1:      iret

/* DOS idle: the previous handler first, then the same look. */
        .globl  KitInt28
KitInt28:
        pushfw
        lcallw  *%cs:KitOld28
        cmpb    $0, %cs:stackBusy
        jne     1f
        movb    $1, %cs:stackBusy
        CALL_C  KitOnIdle, *%cs:KitStack, savedSs, savedEsp
        movb    $0, %cs:stackBusy
1:      iret

/* Multiplex: only AX = 5453h is ours to look at. */
        .globl  KitInt2F
KitInt2F:
        cmpw    $0x5453, %ax
        jne     2f
        cmpb    $0, %cs:stackBusy
        jne     3f
        movb    $1, %cs:stackBusy
        CALL_C  KitOnMultiplex, *%cs:KitStack, savedSs, savedEsp
        movb    $0, %cs:stackBusy
        jmp     4f
3:      pushw   %ax                     /* not on our own stack: not ours to answer */
        pushw   %bx
        movw    %ss, %ax
        movw    %cs, %bx
        cmpw    %ax, %bx
        popw    %bx
        popw    %ax
        jne     2f
        CALL_C_HERE KitOnMultiplex
4:      cmpb    $0, %cs:KitChain2F
        jne     2f
        iret
2:      ljmpw   *%cs:KitOld2F

/* BIOS disk services: while one runs, no pop-up. Flags come back from the
   BIOS, not from the caller. */
        .globl  KitInt13
KitInt13:
        incb    %cs:KitDiskBusy
        pushfw
        lcallw  *%cs:KitOld13
        pushfw
        decb    %cs:KitDiskBusy
        popfw
        lretw   $2

/* AT keyboard intercept: the hot key's make code with exactly our shift
   keys is taken (carry clear: the BIOS drops it). */
        .globl  KitInt15
KitInt15:
        cmpb    $0x4F, %ah
        jne     2f
        cmpb    %cs:KitHotScan, %al
        jne     2f
        pushw   %fs
        pushw   %ax
        HOTKEY_SHIFT
        popw    %ax
        popw    %fs
        jne     2f
        ASK_POPUP
        clc
        lretw   $2
2:      ljmpw   *%cs:KitOld15

/* Keyboard interrupt, hooked only where the BIOS does not say that it
   calls the intercept: the same key seen at the port is taken here and the
   interrupt ended. Where it does, the port is left to the BIOS: reading it
   here as well would take the next queued byte from some controllers. Our code
   needs a 386, so the keyboard is an AT's: reading port 60h is all the
   acknowledgement it wants (the XT's port 61h pulse would mean something
   else there). */
        .globl  KitInt09
KitInt09:
        pushw   %ax
        inb     $0x60, %al
        cmpb    %cs:KitHotScan, %al
        jne     1f
        pushw   %fs
        HOTKEY_SHIFT
        popw    %fs
        jne     1f
        ASK_POPUP
        movb    $0x20, %al              /* reading port 60h took the byte (AT) */
        outb    %al, $0x20
        popw    %ax
        iret
1:      popw    %ax
        ljmpw   *%cs:KitOld09

/* While the pop-up runs: Ctrl-Break and Ctrl-C do nothing, a critical
   error fails the DOS call. */
        .globl  KitIgnore
KitIgnore:
        iret
        .globl  KitFailCritical
KitFailCritical:
        movb    $3, %al
        iret

        .data
stackBusy:  .byte 0
        .balign 4
        .globl  KitStack
KitStack:   .long 0
savedEsp:   .long 0
savedSs:    .word 0

        .section .note.GNU-stack, "", @progbits
