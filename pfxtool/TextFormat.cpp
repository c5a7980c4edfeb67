#include "pfxtool/TextFormat.h"

#include <cstdio>

#include "pfxtool/Numbers.h"

namespace {

constexpr int FirstTextPrefix = 201;
constexpr int LastTextPrefix = 999;

// Blanks are the characters 0 to 32; a NUL ends the reading at once: the
// file is no text.
void SkipBlanks(DosFile& f) { DosTextSkipBlanks(f); }

// The run of characters up to the next blank, read as a number that must
// fit in 16 bits. An empty word (the end of the text) reads as 0, as a
// number read at the end of a file does.
bool ReadNumber(DosFile& f, std::int16_t& value) {
  DecimalScan scan;
  char piece[32];
  for (std::size_t n; (n = DosTextWordPiece(f, piece, sizeof piece)) > 0;)
    for (std::size_t i = 0; i < n; ++i) DecimalFeed(scan, piece[i]);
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
  if (!DosTextAtLineEnd(f)) DosTextGet(f);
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

std::size_t Decimal(int value, char* out) {
  return static_cast<std::size_t>(std::snprintf(out, 8, "%d", value));
}

}  // namespace

bool ReadExchangeText(DosFile& f, PrefixRecord& rec) {
  ClearRecord(rec);
  DosReadLimit(f, ExchangeTextLimit);
  if (!ReadHeader(f, rec)) return false;
  for (;;) {
    SkipBlanks(f);
    if (f.sawNul || f.failed || DosTextAtEnd(f)) break;
    if (!ReadPrefixLine(f, rec)) return false;
  }
  return !f.failed && !f.sawNul;
}

static_assert(ExchangeTextLimit == 64L * 1024 * 1024, "the reason names the limit");
std::string_view TextRefusal(const DosFile& f) {
  if (f.sawNul) return "holds a NUL byte: no exchange text";
  if (f.readLimit >= 0 && f.readTotal > f.readLimit) return "more than 64 MiB: no exchange text";
  if (f.failed) return {};
  return "a line begins with no number from -32768 to 32767";
}

std::size_t FormatExchangeText(const PrefixRecord& rec, char (&out)[ExchangeTextMax]) {
  // the header as text; the digits of every line are the same in every form
  char header[8 + LocalFormCityCodeMax];
  std::size_t h = Decimal(rec.AreaCode, header);
  header[h++] = ' ';
  for (std::size_t i = 0; i < rec.CityCode.Length(); ++i) header[h++] = rec.CityCode[i];
  std::size_t n = DosTextToOutside(std::string_view(header, h), true, out);
  for (int p = NextPrefix(rec, 0); p >= 0; p = NextPrefix(rec, p + 1)) {
    char digits[8];
    n += DosTextToOutside(std::string_view(digits, Decimal(p, digits)), true, out + n);
  }
  return n;
}
