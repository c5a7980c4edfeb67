#pragma once
// The text services of the reader before (see Before.h).
#include <cstdint>

#include "pfxtool/Numbers.h"

struct OldFile {
  int handle = -1;
  bool failed = false;
  bool physicalEnd = false;
  std::uint16_t bufPos = 0, bufFill = 0;
  unsigned char buffer[512];
};

int OldPeek(OldFile& f);
int OldGet(OldFile& f);
bool OldAtEnd(OldFile& f);
bool OldAtLineEnd(OldFile& f);
void OldSkipLine(OldFile& f);
// the number scanner was out of line too
void OldFeed(DecimalScan& scan, char c);
