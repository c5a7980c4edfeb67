// The size of the load image the kit keeps resident.
#include "numtrap/resident/Startup.h"

// Bounds of the program image, from the linker.
extern "C" char __executable_start[];
extern "C" char end[];

namespace {
constexpr unsigned long PrefixBytes = 256;  // the program segment prefix
constexpr unsigned long StackBytes = 3072;
constexpr unsigned long ParagraphBytes = 16;
constexpr unsigned long MaxParagraphs = 0xFFFF;
}  // namespace

std::uint16_t ResidentParagraphs() {
  // No dynamic memory before the installation: code, static data, stack.
  unsigned long image = static_cast<unsigned long>(end - __executable_start);
  unsigned long bytes = PrefixBytes + image + StackBytes;
  unsigned long paragraphs = (bytes + ParagraphBytes - 1) / ParagraphBytes;
  return static_cast<std::uint16_t>(paragraphs < MaxParagraphs ? paragraphs : MaxParagraphs);
}
