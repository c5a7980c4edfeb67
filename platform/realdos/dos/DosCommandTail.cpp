// The command tail from the program segment prefix (PSP:80h), split at
// every character from 0 to 32 as DOS programs split it.
#include "platform/dos/DosCommandTail.h"

#include "platform/realdos/runtime/Intr.h"

namespace {

constexpr std::uint16_t TailLength = 0x80;
constexpr std::uint16_t TailText = 0x81;
constexpr std::size_t TailMax = 127;

// A copy: the PSP's tail doubles as the disk transfer area.
char tail[TailMax + 1];
std::size_t tailLength = 0;

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

void ReadPsp() {
  const std::uint16_t psp = realdos::OwnSegment();
  std::size_t n = realdos::FarByte(psp, TailLength);
  if (n > TailMax) n = TailMax;
  for (std::size_t i = 0; i < n; ++i) tail[i] = char(realdos::FarByte(psp, std::uint16_t(TailText + i)));
  tailLength = n;
}

}  // namespace

void DosSetCommandLine(int, const char* const*) { ReadPsp(); }

// On DOS the tail is the only form of the arguments.
void DosSetArguments(int, const char* const*) { ReadPsp(); }

void DosSetCommandTail(std::string_view text) {
  tailLength = text.size() < TailMax ? text.size() : TailMax;
  for (std::size_t i = 0; i < tailLength; ++i) tail[i] = text[i];
}

int DosParamCount() {
  int count = 0;
  for (std::size_t i = 0; i < tailLength; ++i)
    if (!IsSeparator(tail[i]) && (i == 0 || IsSeparator(tail[i - 1]))) ++count;
  return count;
}

std::string_view DosParamStr(int index) {
  if (index == 0) return "";
  int count = 0;
  for (std::size_t i = 0; i < tailLength; ++i) {
    if (IsSeparator(tail[i]) || (i > 0 && !IsSeparator(tail[i - 1]))) continue;
    if (++count != index) continue;
    std::size_t end = i;
    while (end < tailLength && !IsSeparator(tail[end])) ++end;
    return std::string_view(tail + i, end - i);
  }
  return "";
}
