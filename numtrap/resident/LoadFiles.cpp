// The two exchange files the start-up reads, once: the local data file and
// the city table.
#include "numtrap/resident/Startup.h"

namespace {
constexpr std::string_view BadLocalMessage = "Invalid Local Data File:  ";
constexpr std::string_view NoCitiesMessage = "Unable to find NUMTRAP.DAT";
static_assert(NoCitiesMessage.ends_with(CityTableFileName));
}  // namespace

ShortString<DisplayNameMax> LocalDisplayNameOf(std::string_view path) {
  constexpr std::size_t Tail = 12;
  constexpr std::size_t Extension = 4;  // the dot and three letters
  std::string_view name = path.size() > Tail ? path.substr(path.size() - Tail) : path;
  name = name.size() > Extension ? name.substr(0, name.size() - Extension) : std::string_view{};
  std::size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  return name;
}

void LoadLocalFile() {
  LocalDisplayName = LocalDisplayNameOf(LocalFilePath.View());
  if (!LoadLocalRecord(LocalFilePath.View(), LocalRecord))
    FatalExitWithName(BadLocalMessage, LocalFilePath.View());
}

void LoadCities() {
  if (!LoadCityTable(CityTable.Records)) FatalExit(NoCitiesMessage);
}
