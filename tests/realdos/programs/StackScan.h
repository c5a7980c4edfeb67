#pragma once
// How deep NUMTRAP's resident copy has ever used its pop-up's stack: the
// kit marks the stack before it hooks anything (realdos::kit::StackMark),
// and what is no longer the mark, counted from the stack's bottom, was
// used. The stack's bounds are NUMTRAP.elf's symbols end and __stack_top,
// offsets in the copy's segment, which the test passes on.
#include <cstdint>

// The resident copy's segment (its PSP): the memory block that is its own
// owner and named NUMTRAP; 0 when there is none.
std::uint16_t FindNumtrap();
// Bytes of the stack [bottom, top) in the segment that were ever used.
unsigned StackUsed(std::uint16_t segment, std::uint16_t bottom, std::uint16_t top);
