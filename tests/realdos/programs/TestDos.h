#pragma once
// What several of the DOS test programs share: what they ask of DOS, and
// the numbers on their command lines and in their output.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace testdos {

// The program's block cut to its image and stack: DOS gives a .COM all the
// memory, and the rest is then everybody else's, the same at every run.
void KeepOnlyTheImage();

// Points interrupt vector n at entry (a routine of ours); the old vector,
// segment and offset.
std::uint32_t TakeVector(std::uint8_t n, void (*entry)());

// DOS's chain of memory blocks: the segment of the first block's header,
// and of the one after mcb; 0 after the last, or where the chain is broken.
std::uint16_t FirstBlock();
std::uint16_t NextBlock(std::uint16_t mcb);

// Ends the program resident with its image and stack.
void StayResident();

// Runs prog (a NUL-terminated name) with the command tail (a length byte,
// the text, CR) and the PSP's FCBs: its exit code, or -1 when it did not run.
int RunProgram(const char* prog, const char* tail);

// A number given in hex (the tests pass ELF symbols' values so).
unsigned Hex(std::string_view digits);
// v's decimal digits at out, no leading zeros (at most five); how many.
std::size_t PutDecimal(char* out, unsigned v);

}  // namespace testdos
