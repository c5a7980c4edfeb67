/*
 * Parses an exchange text one character at a time: area code and city on the first line, then a
 * number at the start of each further line, the rest of which is skipped. A bad number or a read
 * error gives false, and the record may be partly filled by then.
 */
#include "bench/pfxtool/Before.h"

#include <fcntl.h>
#include <unistd.h>

#include "bench/pfxtool/BeforeText.h"

namespace {

bool IsBlank(int c) { return c >= 0 && c <= ' '; }
void SkipBlanks(OldFile& f) {
  while (IsBlank(OldPeek(f))) OldGet(f);
}
bool ReadNumber(OldFile& f, std::int16_t& value) {
  DecimalScan scan;
  while (OldPeek(f) >= 0 && !IsBlank(OldPeek(f))) OldFeed(scan, static_cast<char>(OldGet(f)));
  if (scan.chars == 0) {
    value = 0;
    return true;
  }
  return DecimalResult(scan, value) == NumberRead::Ok;
}

}  // namespace

bool ReadTextBefore(const char* path, PrefixRecord& rec) {
  OldFile f;
  f.handle = open(path, O_RDWR);
  if (f.handle < 0) return false;
  ClearRecord(rec);
  bool ok = true;
  SkipBlanks(f);
  ok = ReadNumber(f, rec.AreaCode);
  if (ok) {
    // Drops a single separator: "313 DETROIT" gives DETROIT, while a second blank would stay in
    // the name.
    if (!(OldPeek(f) == '\r' || OldPeek(f) == '\n')) OldGet(f);
    while (!OldAtLineEnd(f)) rec.CityCode.Append(static_cast<char>(OldGet(f)));
    OldSkipLine(f);
    for (;;) {
      SkipBlanks(f);
      if (OldAtEnd(f)) break;
      std::int16_t prefix = 0;
      if (!ReadNumber(f, prefix)) {
        ok = false;
        break;
      }
      OldSkipLine(f);
      // Numbers outside 201 to 999 are passed over without failing the file.
      if (prefix >= 201 && prefix <= 999) AddPrefix(rec, prefix);
    }
  }
  close(f.handle);
  return ok && !f.failed;
}
