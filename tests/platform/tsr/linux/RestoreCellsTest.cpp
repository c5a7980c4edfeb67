// Cells drawn back from the model never rely on the terminal's idea of a
// character's width: after every cell that is not plain ASCII the next one
// is placed absolutely.
#include "platform/tsr/linux/RestoreCells.h"

#include <gtest/gtest.h>

#include <string>

using namespace termhost;

namespace {

// Decodes the UTF-8 character at s[i] (i moves past it).
char32_t Next(const std::string& s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += std::size_t(n);
  return c;
}

bool JoinsThePrevious(char32_t c) {
  return c == 0x200D || c == 0xFE0F || c == 0xFE0E || (c >= 0x300 && c <= 0x36F);
}

// The first character that follows a non-ASCII one with no cursor
// positioning between them (marks that belong to its cell aside); empty if none.
std::string Unplaced(const std::string& out) {
  bool afterWide = false;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '\x1b') {
      ++i;
      if (i < out.size() && out[i] == '[') {
        ++i;
        while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
        if (i < out.size() && out[i] == 'H') afterWide = false;
      } else {
        while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x2F) ++i;  // ESC ( B and the like
      }
      ++i;
      continue;
    }
    std::size_t at = i;
    char32_t c = Next(out, i);
    if (c < 0x20) continue;
    if (afterWide && !JoinsThePrevious(c)) return out.substr(at, i - at);
    if (c >= 0x80) afterWide = true;
  }
  return "";
}

}  // namespace

TEST(RestoreCells, EveryCellAfterOneOfUncertainWidthIsPlacedAbsolutely) {
  struct Row {
    const char* name;
    const char* text;
  } rows[] = {
      {"emoji zwj sequence", "B\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7" "C"},
      {"combining mark", "e\xcc\x81" "x"},
      {"east asian wide", "\xe4\xb8\xad\xe6\x96\x87" "z"},
      {"ambiguous width box drawing", "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x82" "ab"},
  };
  for (const Row& r : rows) {
    termmodel::ScreenModel m(3, 40);
    m.Feed(std::string("\x1b[3;1H") + r.text);
    std::string out = RestoredRegion(m, 2, 0, 1, 40);
    EXPECT_EQ(Unplaced(out), "") << r.name;
    // a fresh model fed the bytes holds the same cells: nothing lost or moved
    termmodel::ScreenModel copy(3, 40);
    copy.Feed(out);
    for (int c = 0; c < 40; ++c) EXPECT_EQ(copy.At(2, c), m.At(2, c)) << r.name << " column " << c;
    EXPECT_EQ(copy.GetCursor(), m.GetCursor()) << r.name;
  }
}
