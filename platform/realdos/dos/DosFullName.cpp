// The full name of a DOS name through DOS itself (INT 21h 60h, "truename"):
// drive, directory from the root, in the case DOS keeps, so that it names
// the same file when the current directory changes later.
#include "platform/dos/DosNames.h"
#include "platform/realdos/dos/Dos.h"

using namespace realdos;

bool DosFullName(std::string_view name, char* out, std::size_t cap, std::size_t& len) {
  len = 0;
  AsciiName n = MakeName(name);
  if (!n.ok) return false;
  char full[DosPathMax] = {};
  IntRegs r;
  r.eax = 0x6000;
  r.esi = std::uint32_t(reinterpret_cast<std::uintptr_t>(n.text));
  r.edi = std::uint32_t(reinterpret_cast<std::uintptr_t>(full));
  if (!Dos(r)) return false;
  std::size_t k = 0;
  while (k < sizeof full && full[k]) ++k;
  if (k == 0 || k == sizeof full || k > cap) return false;
  for (std::size_t i = 0; i < k; ++i) out[i] = full[i];
  len = k;
  return true;
}

// DOS has no links: one file, one full name.
bool DosSameFile(std::string_view a, std::string_view b) {
  char fullA[DosPathMax];
  char fullB[DosPathMax];
  std::size_t lenA = 0;
  std::size_t lenB = 0;
  if (!DosFullName(a, fullA, sizeof fullA, lenA) || !DosFullName(b, fullB, sizeof fullB, lenB) || lenA != lenB)
    return false;
  for (std::size_t i = 0; i < lenA; ++i)
    if (fullA[i] != fullB[i]) return false;
  return true;
}

bool DosFullNameAndId(std::string_view name, char* out, std::size_t cap, std::size_t& len, DosFileId& id) {
  id = DosFileId{};
  return DosFullName(name, out, cap, len);
}

bool DosSameFullNames(std::string_view a, const DosFileId&, std::string_view b, const DosFileId&) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
