// The exchange record in memory: its prefix set.
#include "common/PrefixRecord.h"

namespace {

bool InRange(int p) { return p >= 0 && p < PrefixLimit; }

}  // namespace

void ClearRecord(PrefixRecord& rec) { rec = PrefixRecord{}; }

// Prefix 313 is member 57 of set 1.
bool PrefixIn(const PrefixRecord& rec, int p) {
  return InRange(p) && ByteSetHas(rec.Prefixes[p >> 8], static_cast<std::uint8_t>(p & 0xFF));
}

void AddPrefix(PrefixRecord& rec, int p) {
  if (InRange(p)) ByteSetAdd(rec.Prefixes[p >> 8], static_cast<std::uint8_t>(p & 0xFF));
}

void RemovePrefix(PrefixRecord& rec, int p) {
  if (InRange(p)) ByteSetRemove(rec.Prefixes[p >> 8], static_cast<std::uint8_t>(p & 0xFF));
}

int CountPrefixes(const PrefixRecord& rec) {
  int n = 0;
  for (const ByteSet& s : rec.Prefixes)
    for (std::uint8_t b : s.bits) n += __builtin_popcount(b);
  return n;
}

// A start of 1024 or more gives -1, so a walk that found 1023 ends cleanly.
int NextPrefix(const PrefixRecord& rec, int from) {
  if (from < 0) from = 0;
  for (int p = from; p < PrefixLimit; ++p) {
    const std::uint8_t byte = rec.Prefixes[p >> 8].bits[(p & 0xFF) >> 3];
    // Only at a byte's first bit: 7 here and 1 from the loop reach the next byte. A start inside a
    // byte, such as 313, tests bit by bit up to 320.
    if (byte == 0 && (p & 7) == 0) { p += 7; continue; }  // skip empty bytes
    if ((byte >> (p & 7)) & 1u) return p;
  }
  return -1;
}
