// Text at the edges on DOS: code page 437 bytes as they are, CR LF.
#include "platform/dos/DosText.h"

std::size_t DosTextFromNative(std::string_view native, char* out, std::size_t cap) {
  std::size_t n = native.size() < cap ? native.size() : cap;
  for (std::size_t i = 0; i < n; ++i) out[i] = native[i];
  return n;
}

std::size_t DosTextToOutside(std::string_view text, bool lineEnd, char* out) {
  std::size_t n = 0;
  for (char c : text) out[n++] = c;
  if (lineEnd) {
    out[n++] = '\r';
    out[n++] = '\n';
  }
  return n;
}

std::size_t DosTextDecode(const unsigned char* p, std::size_t, bool, std::uint8_t& ch) {
  ch = p[0];
  return 1;
}
