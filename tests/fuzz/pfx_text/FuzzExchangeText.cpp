// The exchange text reader on any bytes: it ends, keeps to its ranges, and
// what the writer makes of its record reads back as the same record (a NUL
// in the city code as a blank).
#include <cstring>
#include <string>

#include "common/PrefixRecord.h"
#include "pfxtool/TextFormat.h"
#include "platform/dos/DosFile.h"
#include "tests/fuzz/support/FuzzFile.h"

namespace {

bool ReadFile(const char* name, PrefixRecord& rec) {
  DosFile f;
  FUZZ_CHECK(DosOpenRead(f, name));
  bool ok = ReadExchangeText(f, rec);
  DosClose(f);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PutFuzzFile("IN.TXT", data, size);
  PrefixRecord rec;
  if (!ReadFile("IN.TXT", rec)) return 0;

  FUZZ_CHECK(rec.CityCode.Length() <= LocalFormCityCodeMax);
  for (int p = NextPrefix(rec, 0); p >= 0; p = NextPrefix(rec, p + 1))
    FUZZ_CHECK(p >= 201 && p <= 999);

  static char text[ExchangeTextMax];
  std::size_t n = FormatExchangeText(rec, text);
  FUZZ_CHECK(n <= sizeof text);
  PutFuzzFile("BACK.TXT", reinterpret_cast<const std::uint8_t*>(text), n);
  PrefixRecord back;
  FUZZ_CHECK(ReadFile("BACK.TXT", back));
  FUZZ_CHECK(back.AreaCode == rec.AreaCode);
  // the text shows a NUL as the PC does, as a blank, which reads back as one
  std::string code(rec.CityCode.View());
  for (char& c : code)
    if (c == '\0') c = ' ';
  FUZZ_CHECK(back.CityCode.View() == code);
  FUZZ_CHECK(std::memcmp(back.Prefixes, rec.Prefixes, sizeof rec.Prefixes) == 0);
  return 0;
}
