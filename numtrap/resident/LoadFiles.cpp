// The two exchange files the start-up reads, once: the local data file and
// the city table. Both are only read.
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosText.h"

namespace {
constexpr std::string_view BadLocalMessage = "Invalid Local Data File:  ";
constexpr std::string_view NoCitiesMessage = "Unable to find NUMTRAP.DAT";
static_assert(NoCitiesMessage.ends_with(CityTableFileName));

constexpr std::size_t Tail = 12;
constexpr std::size_t Extension = 4;  // the dot and three letters

// The last characters of a name as the system spells it, upper-cased as
// names show: enough of its end for the display name, however long it is.
ShortString<Tail> ShownTail(std::string_view native) {
  constexpr std::size_t Bytes = Tail * 4;  // a character takes at most 4 bytes
  std::string_view end = native;
  if (end.size() > Bytes) end.remove_prefix(end.size() - Bytes);
  // start on a character, not inside one
  while (end.size() < native.size() && !end.empty() && (static_cast<unsigned char>(end[0]) & 0xC0) == 0x80)
    end.remove_prefix(1);
  char text[Bytes];
  std::size_t n = DosTextFromNative(end, text, Bytes);
  ShortString<Tail> tail;
  for (std::size_t i = n > Tail ? n - Tail : 0; i < n; ++i)
    tail.Append(text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i]);
  return tail;
}

}  // namespace

ShortString<DisplayNameMax> LocalDisplayNameOf(std::string_view path) {
  std::string_view name = path;
  if (name.size() > Tail) name.remove_prefix(name.size() - Tail);
  if (name.size() > Extension)
    name.remove_suffix(Extension);
  else
    name = {};
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  return name;
}

void LoadLocalFile(std::string_view nativeName) {
  LocalDisplayName = LocalDisplayNameOf(ShownTail(nativeName).View());
  if (!LoadLocalRecord(nativeName, LocalRecord)) FatalExitWithName(BadLocalMessage, LocalFilePath.View(), nativeName);
}

void LoadCities() {
  if (!LoadCityTable(CityTable.Records)) FatalExitWhy(NoCitiesMessage, CityTableFileName);
}
