/* A tiny-model .COM: code, data and stack in one 64 KiB segment, the
   program segment prefix below 0x100. The stack follows the zeroed data. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_BYTES = 3072;  /* the stack ResidentParagraphs counts */

SECTIONS
{
  . = 0x100;
  __executable_start = .;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  end = .;
  . += STACK_BYTES;
  __stack_top = .;
  __memory_paragraphs = (__stack_top + 15) / 16;  /* from the PSP: what the program needs */
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

ASSERT(__image_end <= 0x10000, "the program image does not fit in 64 KiB")
ASSERT(__stack_top <= 0xFFF0, "the program and its stack do not fit in 64 KiB")
