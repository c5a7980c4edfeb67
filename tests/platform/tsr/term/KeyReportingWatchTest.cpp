#include "platform/tsr/term/KeyReportingWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace termhost;

// Each case: the child's output in reads, and whether the last read completes
// a sequence that undoes key reporting.
TEST(KeyReportingWatch, SeenWholeOrSplitOverReads) {
  struct Case {
    std::vector<std::string> reads;
    bool undone;
  } cases[] = {
      {{"plain text"}, false},
      {{"ab\x1b" "cde"}, true},
      {{"ab\x1b[>4;1m"}, true},
      {{"ab\x1b", "c"}, true},
      {{"ab\x1b[", ">4m"}, true},
      {{"ab\x1b[>", "4m"}, true},
      {{"\x1b", "[", ">", "4m"}, true},
      {{"\x1b[", "x>4m"}, false},
      {{"\x1b", "[>3m", "4"}, false},
      {{"\x1b[?25l", "c"}, false},
  };
  for (const Case& c : cases) {
    std::string tail;
    bool last = false;
    for (const std::string& r : c.reads) last = UndoesKeyReporting(tail, r);
    EXPECT_EQ(last, c.undone) << ::testing::PrintToString(c.reads);
    EXPECT_LE(tail.size(), 3u);
  }
}
