// NUMTRAP: the resident number trap. Every way out ends with exit code 0.
#include "numtrap/resident/Startup.h"

int main(int argc, char** argv) {
  NumtrapMain(argc, argv);
  return 0;
}
