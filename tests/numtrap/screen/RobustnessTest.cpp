// Any position, size and column count: the layer stays inside the modelled
// display memory and the caller's buffer (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numtrap/screen/Screen.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Ports.h"

namespace {

TEST(ScreenRobustness, RandomOperationsAnywhere) {
  static std::uint8_t buffer[2 * 255 * 255];
  std::mt19937 rng(4101);
  auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
  pc::ResetPc(pc::CgaAdapter);
  InitScreen();
  pc::SetRetraceTiming({2, 1, 2, 1});
  for (int i = 0; i < 400; ++i) {
    pc::SetBdaWord(pc::BdaColumns, byte());
    SnowCheck = (i & 1) != 0;
    VideoSegment = (i & 2) ? pc::MonoSeg : pc::ColourSeg;
    std::uint8_t row = byte(), col = byte(), rows = byte() % 64, cols = byte();
    WriteString(row, col, byte(), std::string(byte(), 'r'));
    FillRect(row, col, rows, cols, byte(), byte());
    SetAttrRect(row, col, rows, cols, byte());
    StoreRect(row, col, rows, cols, buffer);
    RestoreRect(row, col, rows, cols, buffer);
    std::uint8_t ch, attr;
    ReadCell(row, col, ch, attr);
    SetCursorPos(row, col);
    HideCursor();
    ShowCursor();
  }
  EXPECT_TRUE(pc::InterruptsEnabled());
}

}  // namespace
