// The record decoders and the exchange file loaders on any bytes: nothing is
// read beyond a record, the city code keeps to its form's capacity, a local
// record encodes back to its own bytes, and a short file loads as if padded
// with zeros.
#include <algorithm>
#include <cstring>

#include "common/ExchangeFiles.h"
#include "common/PrefixRecord.h"
#include "tests/fuzz/support/FuzzFile.h"

namespace {

template <std::size_t N>
void Padded(const std::uint8_t* data, std::size_t size, std::size_t from, std::uint8_t (&block)[N]) {
  std::memset(block, 0, N);
  if (from < size) std::memcpy(block, data + from, std::min(N, size - from));
}

bool SameRecord(const PrefixRecord& a, const PrefixRecord& b) {
  return a.AreaCode == b.AreaCode && a.CityCode.View() == b.CityCode.View() &&
         std::memcmp(a.Prefixes, b.Prefixes, sizeof a.Prefixes) == 0;
}

void CheckLocalForm(const std::uint8_t* data, std::size_t size) {
  std::uint8_t block[LocalFormSize];
  Padded(data, size, 0, block);
  PrefixRecord rec;
  DecodeLocalForm(block, rec);
  FUZZ_CHECK(rec.CityCode.Length() == std::min<std::size_t>(block[2], LocalFormCityCodeMax));
  FUZZ_CHECK(std::memcmp(rec.Prefixes, block + 18, 128) == 0);
  std::uint8_t again[LocalFormSize];
  EncodeLocalForm(rec, again);
  FUZZ_CHECK(again[2] == rec.CityCode.Length());
  FUZZ_CHECK(std::memcmp(again, block, 2) == 0);
  FUZZ_CHECK(std::memcmp(again + 3, block + 3, LocalFormSize - 3) == 0);

  PutFuzzFile("LOCAL.DAT", data, std::min(size, LocalFormSize + 7));
  PrefixRecord loaded;
  FUZZ_CHECK(LoadLocalRecord("LOCAL.DAT", loaded));
  FUZZ_CHECK(SameRecord(loaded, rec));
}

void CheckCityTable(const std::uint8_t* data, std::size_t size) {
  static PrefixRecord table[CityTableSize];
  PutFuzzFile("NUMTRAP.DAT", data, size);
  FUZZ_CHECK(LoadCityTable(table, "NUMTRAP.DAT"));
  for (int i = 0; i < CityTableSize; ++i) {
    std::uint8_t block[CityFormSize];
    Padded(data, size, std::size_t(i) * CityFormSize, block);
    PrefixRecord rec;
    DecodeCityForm(block, rec);
    FUZZ_CHECK(rec.CityCode.Length() <= CityFormCityCodeMax);
    FUZZ_CHECK(std::memcmp(rec.Prefixes, block + 14, 128) == 0);
    FUZZ_CHECK(SameRecord(table[i], rec));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckLocalForm(data, size);
  CheckCityTable(data, std::min<std::size_t>(size, (CityTableSize + 1) * CityFormSize));
  return 0;
}
