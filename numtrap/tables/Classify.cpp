#include "numtrap/tables/Classify.h"

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"

namespace {

constexpr std::uint8_t ClassifyColumns = 20;
constexpr std::uint8_t LocalColumn = 13;

// Characters from 1-based pos, as many as there are up to count.
std::string_view Field(std::string_view number, std::size_t pos, std::size_t count) {
  return pos <= number.size() ? number.substr(pos - 1, count) : std::string_view();
}

bool Serves(const PrefixRecord& rec, std::int16_t area, std::int16_t exchange) {
  return rec.AreaCode == area && PrefixIn(rec, exchange);
}

// The first record in file order with the area code and the exchange; records
// of the same area code without the exchange are passed over.
void FindCity(std::int16_t area, std::int16_t exchange) {
  do {
    ++CityIndex;
    IsNwk = Serves(CityTable[CityIndex], area, exchange);
  } while (!IsNwk && CityIndex < CityCount);
}

void ShowClassification() {
  FillRect(BarRow, 1, 1, ClassifyColumns, BarColor, ' ');
  if (IsNwk)
    WriteString(BarRow, 1, OkColor, CityTable[CityIndex].CityCode.View());
  else
    WriteString(BarRow, 1, AlertColor, "NoNwk");
  if (IsLocal)
    WriteString(BarRow, LocalColumn, OkColor, "Local");
  else
    WriteString(BarRow, LocalColumn, AlertColor, "NotLocal");
}

}  // namespace

void ClassifyNumber(std::string_view number) {
  CityIndex = 0;
  IsNwk = false;
  IsLocal = false;
  const std::int16_t area = FieldValue(Field(number, 1, 3));
  const std::int16_t exchange = FieldValue(Field(number, 5, 3));
  FindCity(area, exchange);
  if (!LocalFilePath.Empty()) IsLocal = Serves(LocalRecord, area, exchange);
  ShowClassification();
}

void ClassifyWithAreaCode(std::string_view areaCode, std::string_view number) {
  char full[255];
  std::size_t len = 0;
  auto append = [&](std::string_view part) {
    for (char c : part)
      if (len < sizeof full) full[len++] = c;
  };
  append(areaCode);
  append("-");
  append(number);
  ClassifyNumber(std::string_view(full, len));
}
