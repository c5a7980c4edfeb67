#include "common/ExchangeFiles.h"

#include <type_traits>

namespace {

// Reads the bytes of records in one read; a short file leaves the rest zero.
template <typename Blocks>
bool ReadBlock(DosFile& f, Blocks& blocks) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(&blocks);
  for (std::size_t i = 0; i < sizeof blocks; ++i) bytes[i] = 0;
  DosRead(f, bytes, sizeof blocks);
  return !f.failed;
}

}  // namespace

bool LoadCityTable(PrefixRecord (&table)[CityTableSize], std::string_view fileName) {
  for (PrefixRecord& r : table) ClearRecord(r);
  DosFile f;
  if (!DosOpenFileRead(f, fileName)) return false;
  // The file is read in one read into the table's own memory, which is
  // larger than the stored records, and decoded in place from the last
  // record down: no second 6 KB buffer, which on DOS would stay resident.
  static_assert(std::is_trivially_copyable_v<PrefixRecord>);
  static_assert(sizeof(PrefixRecord) >= CityFormSize);
  auto* bytes = reinterpret_cast<std::uint8_t*>(table);
  const std::size_t stored = CityTableSize * CityFormSize;
  for (std::size_t i = 0; i < sizeof table; ++i) bytes[i] = 0;
  DosRead(f, bytes, stored);
  const bool ok = !f.failed;
  DosClose(f);
  for (int i = CityTableSize - 1; i >= 0; --i) {
    std::uint8_t block[CityFormSize];
    for (std::size_t b = 0; b < CityFormSize; ++b) block[b] = bytes[i * CityFormSize + b];
    if (ok) DecodeCityForm(block, table[i]);  // record i's place lies at or after its bytes
    else ClearRecord(table[i]);
  }
  return ok;
}

bool LoadLocalRecord(std::string_view fileName, PrefixRecord& rec) {
  ClearRecord(rec);
  DosFile f;
  if (!DosOpenFileRead(f, fileName)) return false;
  std::uint8_t block[LocalFormSize];
  const bool ok = ReadBlock(f, block);
  DosClose(f);
  if (ok) DecodeLocalForm(block, rec);
  return ok;
}

LocalOpen LoadLocalDataFile(std::string_view fileName, PrefixRecord& rec) {
  ClearRecord(rec);
  DosFile f;
  if (!DosOpenFileRead(f, fileName)) return LocalOpen::Failed;
  const long size = DosFileSize(f);
  std::uint8_t block[LocalFormSize];
  const LocalOpen result = size > static_cast<long>(LocalFormSize) ? LocalOpen::TooLong
                           : size < 0 || !ReadBlock(f, block)       ? LocalOpen::Failed
                                                                    : LocalOpen::Ok;
  DosClose(f);
  if (result == LocalOpen::Ok) DecodeLocalForm(block, rec);
  return result;
}

bool StoreLocalRecord(std::string_view fileName, const PrefixRecord& rec) {
  std::uint8_t block[LocalFormSize];
  EncodeLocalForm(rec, block);
  DosStoreRules rules;
  rules.regularOnly = true;
  rules.oldSizeMax = static_cast<long>(LocalFormSize);
  return DosStoreFile(fileName, block, sizeof block, rules);
}

LocalOpen OpenLocalUpdate(std::string_view fileName, LocalUpdate& update, PrefixRecord& rec) {
  ClearRecord(rec);
  bool busy = false;
  if (!DosOpenLocked(update.file, fileName, busy)) return busy ? LocalOpen::Busy : LocalOpen::Failed;
  const long size = DosFileSize(update.file);
  std::uint8_t block[LocalFormSize];
  LocalOpen result = size > static_cast<long>(LocalFormSize) ? LocalOpen::TooLong
                     : size < 0 || !ReadBlock(update.file, block) ? LocalOpen::Failed
                                                                  : LocalOpen::Ok;
  if (result == LocalOpen::Ok) DecodeLocalForm(block, rec);
  else DosClose(update.file);
  return result;
}

bool StoreLocalUpdate(LocalUpdate& update, std::string_view fileName, const PrefixRecord& rec) {
  const bool stored = StoreLocalRecord(fileName, rec);
  DosClose(update.file);
  return stored;
}

void CloseLocalUpdate(LocalUpdate& update) { DosClose(update.file); }
