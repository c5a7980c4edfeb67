#pragma once
// Shared by the DosFile files of this layer.
#include "platform/dos/DosFile.h"

namespace realdos {

// An empty record on handle (-1: closed).
void ResetFile(DosFile& f, int handle);

}  // namespace realdos
