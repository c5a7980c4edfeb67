/* A resident bystander's clock tick: it only passes the tick on. */
        .code16
        .text
        .globl  BystanderInt08
BystanderInt08:
        ljmpw   *%cs:BystanderOld08
        .section .note.GNU-stack, "", @progbits
