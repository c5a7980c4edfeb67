// A DOS name stays as given: DOS resolves it against the current drive and
// directory, which a resident program does not change.
#include <cstring>

#include "platform/dos/DosNames.h"

bool DosFullName(std::string_view name, char* out, std::size_t cap, std::size_t& len) {
  len = 0;
  if (name.empty() || name.size() > cap) return false;
  std::memcpy(out, name.data(), name.size());
  len = name.size();
  return true;
}
