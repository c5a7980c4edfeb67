#include "common/ExchangeFiles.h"

#include "platform/dos/DosFile.h"

namespace {

// Reads one record's bytes; a short file leaves the rest zero.
template <std::size_t N>
bool ReadBlock(DosFile& f, std::uint8_t (&block)[N]) {
  for (auto& b : block) b = 0;
  DosRead(f, block, N);
  return !f.failed;
}

}  // namespace

bool LoadCityTable(PrefixRecord (&table)[CityTableSize], std::string_view fileName) {
  for (PrefixRecord& r : table) ClearRecord(r);
  DosFile f;
  if (!DosOpenExisting(f, fileName)) return false;
  bool ok = true;
  for (PrefixRecord& r : table) {
    std::uint8_t block[CityFormSize];
    if (!ReadBlock(f, block)) { ok = false; break; }
    DecodeCityForm(block, r);
  }
  DosClose(f);
  if (!ok)
    for (PrefixRecord& r : table) ClearRecord(r);
  return ok;
}

bool LoadLocalRecord(std::string_view fileName, PrefixRecord& rec) {
  ClearRecord(rec);
  DosFile f;
  if (!DosOpenExisting(f, fileName)) return false;
  std::uint8_t block[LocalFormSize];
  const bool ok = ReadBlock(f, block);
  DosClose(f);
  if (ok) DecodeLocalForm(block, rec);
  return ok;
}

bool StoreLocalRecord(std::string_view fileName, const PrefixRecord& rec) {
  std::uint8_t block[LocalFormSize];
  EncodeLocalForm(rec, block);
  return DosStoreFile(fileName, block, sizeof block);
}
