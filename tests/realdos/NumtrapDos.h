#pragma once
// NUMTRAP.COM resident in DOSBox with the sample tables, driven by
// TESTDRV.COM scripts.
#include <string>

#include "tests/realdos/DosBox.h"

namespace numtrapdos {

// Four numbers, one per row from row 1: a Detroit number (local), a
// seven-digit one, a New York one and one no city serves.
inline const std::string Screen = DosLines({
    "Motor City BBS    313-225-0199",
    "Eastside          356 4410",
    "Gotham            212.555.0143",
    "Nowhere           999-555-1234",
});

inline constexpr unsigned char BarColor = 0x1B, AlertColor = 0x4F, OkColor = 0x2F, NoticeColor = 0x0F,
                               FrameColor = 0x1F, KeyColor = 0x1E, Highlight = 0x4F, Mono = 0x70;

// The status text of the bar, columns 23 to 80.
inline std::string StatusText(const std::string& area, const std::string& local) {
  std::string s = "F1-Help  Default Area:" + area + "  Local:" + local;
  s.resize(66 - 23, ' ');
  return s + "Num Trap 2.00  ";
}

class NumtrapDosTest : public DosBoxTest {
 protected:
  // NUMTRAP.COM, the test programs, the tables and the screen on drive C:.
  void SetUp() override {
    DosBoxTest::SetUp();
    if (IsSkipped()) return;
    for (const char* name : {"NUMTRAP.COM", "TESTDRV.COM", "BYSTAND.COM", "NUMTRAP.DAT", "DETROIT.DAT"})
      Install(name);
    Put("SCREEN.TXT", Screen);
  }
  // A script for TESTDRV.COM, one command a line.
  void Script(const std::string& name, std::initializer_list<std::string> lines) { Put(name, DosLines(lines)); }
};

}  // namespace numtrapdos
