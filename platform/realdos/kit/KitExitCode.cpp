// On DOS the program stays resident and never ends through this path.
#include "platform/tsr/Kit.h"

std::uint8_t KitExitCode() { return 0; }
