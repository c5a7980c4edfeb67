// Helpers for the screen model tests: rows as text, feeding, invariants.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "termmodel/ScreenModel.h"
#include "common/charset/Utf8.h"

namespace termmodel::testing {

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

// Names each case of a parameter table after its name: letters and digits
// kept, anything else '_'.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(uint8_t(*p)) ? *p : '_';
    return n;
  }
};

}  // namespace termmodel::testing
