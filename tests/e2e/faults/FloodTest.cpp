// 100 MB of child output while the bar is up: the child waits while the bar
// is open, and once it closes every byte reaches the terminal, in order.
#include <cstdio>

#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

constexpr long FloodBytes = 100L * 1000 * 1000;

std::string FloodData() {
  std::string data;
  data.reserve(std::size_t(FloodBytes));
  char line[64];
  for (long n = 0; long(data.size()) < FloodBytes; ++n) {
    std::snprintf(line, sizeof line, "%09ld the quick brown fox 0123456789\n", n);
    data += line;
  }
  return data;
}

// What the terminal must receive: the data as the child's terminal sends it
// (LF as CR LF), with only the host's own drawing (which starts with an
// escape sequence) inserted between its bytes. Gives "" or what is wrong.
std::string CheckDelivered(const std::string& data, const std::string& got, int& insertions) {
  std::string want;
  want.reserve(data.size() + data.size() / 40);
  for (char c : data) {
    if (c == '\n') want += '\r';
    want += c;
  }
  constexpr std::size_t Window = 64;
  std::size_t j = got.find(want.substr(0, Window));
  if (j == std::string::npos) return "the start of the data never arrived";
  std::size_t i = 0;
  insertions = 0;
  while (i < want.size()) {
    while (i < want.size() && j < got.size() && got[j] == want[i]) ++i, ++j;
    if (i == want.size()) break;
    if (j == got.size()) return "output ends at data byte " + std::to_string(i) + " of " + std::to_string(want.size());
    if (got[j] != '\x1b') return "data byte " + std::to_string(i) + " differs and no drawing starts there";
    std::size_t resume = got.find(want.substr(i, Window), j);
    if (resume == std::string::npos || resume - j > (1u << 20))
      return "data lost after byte " + std::to_string(i);
    ++insertions;
    j = resume;
  }
  return "";
}

class Flood : public FaultTest {};

TEST_F(Flood, HundredMegabytesWhileTheBarIsUpArriveWholeAndInOrder) {
  const std::string data = FloodData();
  WriteFile(Path("FLOOD.TXT"), data);
  Load();
  pane->PipeTo(Path("PANE.OUT"));
  pane->Shell("cat FLOOD.TXT; echo FLOOD-$((40+2))");
  ASSERT_TRUE(WaitUntil([&] { return FileSize(Path("PANE.OUT")) > 4'000'000; }, 60000)) << pane->Dump();
  PopUp();

  // while the bar is up the child is held: the output stands still
  long size = FileSize(Path("PANE.OUT"));
  int still = 0;
  ASSERT_TRUE(WaitUntil([&] {
    long now = FileSize(Path("PANE.OUT"));
    still = now == size ? still + 1 : 0;
    size = now;
    return still >= 10;
  })) << "output goes on while the bar is up";
  ASSERT_LT(size, FloodBytes) << "the flood ended before the bar was up";
  EXPECT_TRUE(BarUp());
  Close();

  ASSERT_TRUE(pane->WaitFor("FLOOD-42", 180000)) << pane->Dump();
  ASSERT_TRUE(WaitPrompt());
  pane->StopPipe();
  long last = -1;
  ASSERT_TRUE(WaitUntil([&] { long now = FileSize(Path("PANE.OUT")); bool same = now == last; last = now; return same; }));

  int insertions = 0;
  EXPECT_EQ(CheckDelivered(data, ReadFile(Path("PANE.OUT")), insertions), "");
  EXPECT_LE(insertions, 4) << "drawing inserted in more places than the bar's opening and closing";
  EXPECT_FALSE(pane->Dead());
}

}  // namespace
}  // namespace faults
