// On DOS the program stays resident and never ends through this path; its
// help is the usage text alone.
#include "platform/tsr/Kit.h"

std::uint8_t KitExitCode() { return 0; }

KitHelp KitHelpPage() { return {nullptr, 0}; }

KitWhy KitInstallFailure() { return {}; }
