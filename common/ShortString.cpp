#include "common/ShortString.h"

std::uint8_t ShortStringPut(char* text, std::size_t cap, std::size_t len, std::string_view s) {
  const std::size_t room = cap - len;
  const std::size_t n = s.size() < room ? s.size() : room;
  if (n) std::memmove(text + len, s.data(), n);
  return static_cast<std::uint8_t>(len + n);
}
