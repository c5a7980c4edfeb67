/* A tiny-model .COM: code, data and stack in one 64 KiB segment, the
   program segment prefix below 0x100.

   A resident program keeps only its first part: the resident code and
   data, the zeroed data and the stack. The code and constants of its
   start-up files (dos_program's STARTUP list, put in place of the file
   pattern that matches nothing below), and their zeroed data, are linked
   after the stack, so that the
   paragraphs kept end where the stack ends; in the file they follow the
   resident image, and Start.S moves them up to their place before
   anything runs. The link fails if resident code or data refers to
   anything of the start-up part (NOCROSSREFS_TO). */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_BYTES = 3072;  /* a program's stack; a resident one's start-up's own */
/* The pop-up's stack, which a program of the TSR kit keeps resident (the
   kit's interrupt entries run their C++ there, and the pop-up): the
   deepest use measured, 1,506 bytes (refusing a log file with a NUL byte
   at F5; tests/realdos StackTest and the FreeDOS tier), and at least
   __stack_margin bytes above it for what nests on it without being ours:
   the BIOS's and other resident programs' handlers of the clock, keyboard
   and disk interrupts, chained, one inside another. Measured below a
   waiting program (NESTING.COM) they took 18 bytes in DOSBox and 16 under
   SeaBIOS, the BIOS's video and keyboard calls 10 and 20: a real BIOS and
   other programs' handlers take more. The tests fail when less than the
   margin is left. */
KIT_STACK_BYTES = 2048;
__stack_margin = 512;

SECTIONS
{
  . = 0x100;
  __executable_start = .;
  /* the processor check and the move of the start-up part: reaches both parts */
  .entry : { KEEP(*(.text.start)) KEEP(*(.text.start.*)) }
  /* Resident wherever they come from: inline functions, templates and
     header constants (section groups), which resident code may use from
     a start-up file's copy, and string literals (merged sections), which
     such a constant may point into and the link check does not follow. */
  .text : {
    EXCLUDE_FILE(*.no-startup-part) *(.text .text.*)
    INPUT_SECTION_FLAGS(SHF_GROUP) *(.text .text.*)
  }
  .rodata : {
    EXCLUDE_FILE(*.no-startup-part) *(.rodata .rodata.*)
    INPUT_SECTION_FLAGS(SHF_GROUP) *(.rodata .rodata.*)
    INPUT_SECTION_FLAGS(SHF_MERGE) *(.rodata .rodata.*)
  }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __resident_image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    EXCLUDE_FILE(*.no-startup-part) *(.bss .bss.*)
    INPUT_SECTION_FLAGS(SHF_GROUP) *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  end = .;
  . += DEFINED(KitStack) ? KIT_STACK_BYTES : STACK_BYTES;
  __stack_top = .;
  __resident_end = .;  /* what a resident program keeps, from its PSP */
  .startup : AT(__resident_image_end) {
    __startup_start = .;
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.bss .bss.*)  /* zeros in the file, moved up with the code */
    __startup_end = .;
  }
  /* the start-up runs on a stack of its own above its code, so that the
     resident stack is free for the kit's entries from the moment they
     are hooked; a program without a start-up part runs on its one stack */
  __startup_stack_top = __startup_end > __startup_start ? ALIGN(__startup_end, 4) + STACK_BYTES : __stack_top;
  __startup_load = LOADADDR(.startup);
  __startup_bytes = __startup_end - __startup_start;
  __startup_last = __startup_end - 1;             /* Start.S moves it from its end */
  __startup_load_last = __startup_load + __startup_bytes - 1;
  __image_end = __startup_load + __startup_bytes;
  __memory_paragraphs = (__startup_stack_top + 15) / 16;  /* from the PSP: what the program needs */
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

NOCROSSREFS_TO(.startup .text .rodata .data)

ASSERT(__image_end <= 0x10000, "the program image does not fit in 64 KiB")
ASSERT(__startup_stack_top <= 0xFFF0, "the program and its stack do not fit in 64 KiB")
