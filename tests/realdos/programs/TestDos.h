#pragma once
// What several of the DOS test programs ask of DOS.
#include <cstdint>

namespace testdos {

// The program's block cut to its image and stack: DOS gives a .COM all the
// memory, and the rest is then everybody else's, the same at every run.
void KeepOnlyTheImage();

// Points interrupt vector n at entry (a routine of ours); the old vector,
// segment and offset.
std::uint32_t TakeVector(std::uint8_t n, void (*entry)());

// Ends the program resident with its image and stack.
void StayResident();

// Runs prog (a NUL-terminated name) with the command tail (a length byte,
// the text, CR) and the PSP's FCBs: its exit code, or -1 when it did not run.
int RunProgram(const char* prog, const char* tail);

}  // namespace testdos
