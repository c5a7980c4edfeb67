// The size of the load image the kit keeps resident.
#include "numtrap/resident/Startup.h"

// Bounds of the program image, from the linker. The DOS linker script
// (platform/realdos/Com.ld) also says where what stays resident ends, the
// pop-up's stack included, counted from the program segment prefix; other
// platforms have no such end and keep no stack of ours.
extern "C" char __executable_start[];
extern "C" char end[];
extern "C" char __resident_end[] __attribute__((weak));

namespace {
constexpr unsigned long PrefixBytes = 256;  // the program segment prefix
constexpr unsigned long ParagraphBytes = 16;
constexpr unsigned long MaxParagraphs = 0xFFFF;
}  // namespace

std::uint16_t ResidentParagraphs() {
  // No dynamic memory before the installation: code, static data, stack.
  const unsigned long bytes =
      __resident_end ? static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(__resident_end))
                     : PrefixBytes + static_cast<unsigned long>(end - __executable_start);
  const unsigned long paragraphs = (bytes + ParagraphBytes - 1) / ParagraphBytes;
  return static_cast<std::uint16_t>(paragraphs < MaxParagraphs ? paragraphs : MaxParagraphs);
}
