// The data files named once at start-up, so that no log is one of them.
#include "common/ExchangeFiles.h"
#include "numtrap/popup/LogNames.h"

void KeepLogOffDataFiles(std::string_view localNative) {
  const std::string_view names[2] = {CityTableFileName, localNative};
  for (int i = 0; i < 2; ++i) {
    if (names[i].empty() || !DataFiles[i].Take(names[i])) DataFiles[i].length = 0;
  }
}
