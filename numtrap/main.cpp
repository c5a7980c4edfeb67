// NUMTRAP: the resident number trap. Once resident it ends with the status
// the kit gives (the user's shell's); every other way out ends on its own.
#include "numtrap/resident/Startup.h"
#include "platform/tsr/Kit.h"

int main(int argc, char** argv) {
  NumtrapMain(argc, argv);
  return KitExitCode();
}
