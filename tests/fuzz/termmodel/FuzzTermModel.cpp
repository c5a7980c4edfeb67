// Random bytes with random resizes into the screen model. The input is a terminal
// stream; "\xff\xfe" R C inside it resizes to (1 + R % 120) x (1 + C % 250), so that
// recorded sessions work as seeds. After each piece the model must hold its
// invariants; at the end its serialised form must rebuild the same screen,
// region and saved cursors.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "termmodel/ScreenModel.h"

using termmodel::ScreenModel;

namespace {

void Check(const ScreenModel& m, const char* where) {
  std::string why;
  if (!m.CheckInvariants(&why)) {
    std::fprintf(stderr, "invariant broken %s: %s\n", where, why.c_str());
    std::abort();
  }
}

void CheckRoundTrip(const ScreenModel& m, ScreenModel& copy) {
  copy.Feed(m.SerializeScreen());
  Check(copy, "in the rebuilt model");
  for (int r = 0; r < m.Rows(); ++r)
    for (int c = 0; c < m.Cols(); ++c)
      if (!(copy.At(r, c) == m.At(r, c))) {
        std::fprintf(stderr, "round trip differs at %d,%d\n", r, c);
        std::abort();
      }
  if (!(copy.GetCursor() == m.GetCursor()) || !(copy.GetPen() == m.GetPen()) ||
      !(copy.GetModes() == m.GetModes()) || !(copy.GetCharsets() == m.GetCharsets())) {
    std::fprintf(stderr, "round trip differs in cursor, pen, modes or charsets\n");
    std::abort();
  }
  if (!(copy.GetScrollRegion() == m.GetScrollRegion()) ||
      !(copy.GetSavedCursor() == m.GetSavedCursor())) {
    std::fprintf(stderr, "round trip differs in scroll region or saved cursor\n");
    std::abort();
  }
}

// The other screen's saved cursor, seen by switching to it in both.
void CheckOtherSaved(ScreenModel& m, ScreenModel& copy) {
  const char* other = m.GetModes().altScreen ? "\x1b[?47l" : "\x1b[?47h";
  m.Feed(other);
  copy.Feed(other);
  if (!(copy.GetSavedCursor() == m.GetSavedCursor())) {
    std::fprintf(stderr, "round trip differs in the other screen's saved cursor\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScreenModel m(24, 80);
  size_t start = 0;
  for (size_t i = 0; i + 3 < size; ++i) {
    if (data[i] != 0xFF || data[i + 1] != 0xFE) continue;
    m.Feed(reinterpret_cast<const char*>(data + start), i - start);
    Check(m, "after a piece");
    m.Resize(1 + data[i + 2] % 120, 1 + data[i + 3] % 250);
    Check(m, "after a resize");
    i += 3;
    start = i + 1;
  }
  if (start < size) m.Feed(reinterpret_cast<const char*>(data + start), size - start);
  Check(m, "at the end");
  (void)m.SerializeRegion(m.Rows() / 3, m.Cols() / 4, m.Rows() / 2 + 1, m.Cols() / 2 + 1);
  ScreenModel copy(m.Rows(), m.Cols());
  CheckRoundTrip(m, copy);
  CheckOtherSaved(m, copy);
  return 0;
}
