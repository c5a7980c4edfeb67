// Helpers for the screen model tests: rows as text, feeding, invariants.
#pragma once

#include <string>
#include <vector>

#include "platform/tsr/term/model/ScreenModel.h"

namespace termmodel::testing {

inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// One row as UTF-8, every cell shown (right halves of wide characters skipped).
inline std::string RowText(const ScreenModel& m, int r) {
  std::string s;
  const Cell* row = m.Row(r);
  for (int c = 0; c < m.Cols(); ++c) {
    if (row[c].width == 0) continue;
    AppendUtf8(s, row[c].ch);
    for (int i = 0; i < row[c].nmarks; ++i) AppendUtf8(s, row[c].marks[i]);
  }
  return s;
}

inline std::vector<std::string> Screen(const ScreenModel& m) {
  std::vector<std::string> rows;
  for (int r = 0; r < m.Rows(); ++r) rows.push_back(RowText(m, r));
  return rows;
}

}  // namespace termmodel::testing
