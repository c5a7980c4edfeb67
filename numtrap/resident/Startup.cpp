// The program-wide state filled at start-up.
#include "numtrap/resident/Startup.h"

#include <cstring>

CityTableType CityTable;
PrefixRecord LocalRecord;
ShortString<FileNameMax> LocalFilePath;
ShortString<DisplayNameMax> LocalDisplayName;
ShortString<FileNameMax> OutputFileName;
ShortString<AreaCodeMax> DefaultAreaCode;
std::uint16_t CopyNumber = 0;
char ResidentId[8] = {};

namespace {
// What an index outside 1..42 sees; emptied again at every such access.
PrefixRecord NoCity;
}  // namespace

// Entry 1 is Records[0] and entry 42 is Records[41]. Any other index yields the one shared NoCity,
// so whatever is written through that reference is lost at the next bad index.
PrefixRecord& CityTableType::operator[](int i) {
  if (i >= 1 && i <= CityTableSize) return Records[i - 1];
  NoCity = PrefixRecord{};
  return NoCity;
}

// Casting const away reuses the range check above; that operator itself modifies only NoCity, not
// the table.
const PrefixRecord& CityTableType::operator[](int i) const {
  return const_cast<CityTableType&>(*this)[i];
}

void ResetStartup() {
  CityTable = CityTableType{};
  LocalRecord = PrefixRecord{};
  LocalFilePath.Clear();
  LocalDisplayName.Clear();
  OutputFileName.Clear();
  DefaultAreaCode.Clear();
  CopyNumber = 0;
  std::memset(ResidentId, 0, sizeof ResidentId);
}
