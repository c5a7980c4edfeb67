// The start-up that runs constructors and main. It is part of the start-up
// code that a resident program gives back (Com.ld).
#include "platform/dos/DosConsole.h"

extern "C" {

int main(int argc, char** argv);

using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];

[[noreturn]] void RuntimeStart() {
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  // DOS gives a command tail, not argv; platform/realdos reads it from the PSP.
  DosExit(main(0, nullptr));
}

}  // extern "C"
