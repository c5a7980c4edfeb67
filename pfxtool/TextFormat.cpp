#include "pfxtool/TextFormat.h"

#include <cstdio>
#include <cstring>

#include "pfxtool/Numbers.h"

namespace {

constexpr int FirstTextPrefix = 201;
constexpr int LastTextPrefix = 999;

bool IsBlank(int c) { return c >= 0 && c <= ' '; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

void SkipBlanks(DosFile& f) {
  while (IsBlank(DosTextPeek(f))) DosTextGet(f);
}

// The run of characters up to the next blank, read as a number that must
// fit in 16 bits. An empty word (the end of the text) reads as 0, as a
// number read at the end of a file does.
bool ReadNumber(DosFile& f, std::int16_t& value) {
  DecimalScan scan;
  while (DosTextPeek(f) >= 0 && !IsBlank(DosTextPeek(f)))
    DecimalFeed(scan, static_cast<char>(DosTextGet(f)));
  if (scan.chars == 0) {
    value = 0;
    return true;
  }
  return DecimalResult(scan, value) == NumberRead::Ok;
}

bool ReadHeader(DosFile& f, PrefixRecord& rec) {
  SkipBlanks(f);
  if (!ReadNumber(f, rec.AreaCode)) return false;
  // the separator; a line end straight after the area code stays the line end
  if (!IsLineEnd(DosTextPeek(f))) DosTextGet(f);
  while (!DosTextAtLineEnd(f)) {
    const int c = DosTextGet(f);
    rec.CityCode.Append(static_cast<char>(c));  // beyond 15 characters: dropped
  }
  DosTextSkipLine(f);
  return true;
}

bool ReadPrefixLine(DosFile& f, PrefixRecord& rec) {
  std::int16_t prefix = 0;
  if (!ReadNumber(f, prefix)) return false;
  DosTextSkipLine(f);  // a remark may follow
  if (prefix >= FirstTextPrefix && prefix <= LastTextPrefix) AddPrefix(rec, prefix);
  return true;
}

}  // namespace

bool ReadExchangeText(DosFile& f, PrefixRecord& rec) {
  ClearRecord(rec);
  if (!ReadHeader(f, rec)) return false;
  for (;;) {
    SkipBlanks(f);
    if (DosTextAtEnd(f)) break;
    if (!ReadPrefixLine(f, rec)) return false;
  }
  return !f.failed;
}

std::size_t FormatExchangeText(const PrefixRecord& rec, char (&out)[ExchangeTextMax]) {
  std::size_t n = 0;
  n += static_cast<std::size_t>(std::snprintf(out, sizeof out, "%d ", rec.AreaCode));
  std::memcpy(out + n, rec.CityCode.text, rec.CityCode.Length());
  n += rec.CityCode.Length();
  out[n++] = '\r';
  out[n++] = '\n';
  for (int p = NextPrefix(rec, 0); p >= 0; p = NextPrefix(rec, p + 1))
    n += static_cast<std::size_t>(std::snprintf(out + n, sizeof out - n, "%d\r\n", p));
  return n;
}
