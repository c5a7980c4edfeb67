#pragma once
// The exchange text reader as it was before the buffered one: 512-byte
// reads and a call through the text services for every character. Kept
// here only as the benchmark's "before"; the programs never use it.
#include "common/PrefixRecord.h"

// Reads the text file into rec; false when it is no valid text.
bool ReadTextBefore(const char* path, PrefixRecord& rec);
