// The text services of the reader before (see Before.h), in a translation
// unit of their own as they were: the reader calls them out of line.
#include "bench/pfxtool/BeforeText.h"

#include <unistd.h>

#include <cerrno>

namespace {

bool Fill(OldFile& f) {
  if (f.bufPos < f.bufFill) return true;
  if (f.handle < 0 || f.physicalEnd) return false;
  ssize_t got;
  do got = read(f.handle, f.buffer, sizeof f.buffer); while (got < 0 && errno == EINTR);
  f.bufPos = 0;
  f.bufFill = got > 0 ? static_cast<std::uint16_t>(got) : 0;
  if (got < 0) f.failed = true;
  if (got <= 0) f.physicalEnd = true;
  return got > 0;
}

}  // namespace

int OldPeek(OldFile& f) {
  if (!Fill(f)) return -1;
  const unsigned char c = f.buffer[f.bufPos];
  return c == 0x1A ? -1 : c;
}
int OldGet(OldFile& f) {
  const int c = OldPeek(f);
  if (c >= 0) ++f.bufPos;
  return c;
}
bool OldAtEnd(OldFile& f) { return OldPeek(f) < 0; }
bool OldAtLineEnd(OldFile& f) {
  const int c = OldPeek(f);
  return c < 0 || c == '\r' || c == '\n';
}
void OldSkipLine(OldFile& f) {
  while (!OldAtLineEnd(f)) OldGet(f);
  if (OldGet(f) == '\r' && OldPeek(f) == '\n') OldGet(f);
}
void OldFeed(DecimalScan& scan, char c) { DecimalFeed(scan, c); }
