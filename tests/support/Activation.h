#pragma once
// Whole activations on the simulated PC: NUMTRAP loaded through the kit over
// a screen fixture, a key script run, and what the screen, the cursor and
// the number log showed at each key.
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "numtrap/popup/NumberLog.h"
#include "tests/support/PopupScreen.h"
#include "tests/support/TempDir.h"

namespace popuptest {

// The screen as a key was asked for.
struct Frame {
  std::size_t index = 0;  // of the key in the script
  std::string bar, roles;  // the bar row's characters and colour roles
  std::string highlight;   // "row:first-last" of the 0x4F cells above the bar
  std::uint8_t cursorRow = 0, cursorCol = 0;  // 1-based
  bool cursorVisible = false;
};

inline std::string Highlight() {
  std::string out;
  for (unsigned r = 1; r < BarRow; ++r) {
    int first = 0, last = 0;
    for (unsigned c = 1; c <= 80; ++c) {
      std::uint8_t ch = 0, attr = 0;
      ReadCell(std::uint8_t(r), std::uint8_t(c), ch, attr);
      if (attr == HighlightAttr) {
        if (!first) first = int(c);
        last = int(c);
      }
    }
    if (first) out += std::to_string(r) + ":" + std::to_string(first) + "-" + std::to_string(last);
  }
  return out;
}

inline void AddCity(int index, std::int16_t area, const char* code,
                    std::initializer_list<int> exchanges) {
  PrefixRecord& rec = CityTable[index];
  rec.AreaCode = area;
  rec.CityCode = code;
  for (int e : exchanges) ByteSetAdd(rec.Prefixes[e / 256], std::uint8_t(e % 256));
}

// The bar's status part, columns 21 to 80, as the pop-up draws it.
inline std::string StatusChars(const std::string& area, const std::string& local) {
  std::string s = "  F1-Help  Default Area:" + area + "  Local:" + local;
  s.resize(45, ' ');
  return s + "Num Trap 2.00  ";
}
inline std::string StatusRoles(bool hasLocal, std::size_t localLength) {
  std::string s = "BBKKBBBBBBBKKKKKKKKKKKKKOOOKKKKKKKK";
  s += hasLocal ? std::string(localLength, 'O') : std::string("AAAA");
  s.resize(45, 'B');
  return s + std::string(14, 'F') + "B";
}

class ActivationTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Load(pc::VgaColour25Adapter);
  }

  void TearDown() override {
    EXPECT_EQ(SimKeysStarved(), 0u) << "the key script ran out inside an activation";
    SimKeysObserve(nullptr, nullptr);
    TempDirTest::TearDown();
  }

  // What the start-up leaves, then the installation through the kit; the
  // screen is then blank in 0x07 with the cursor at the top left.
  void Load(const pc::AdapterDescription& adapter, bool withLocal = true, bool clear = true) {
    FreshPc(adapter);
    AddCity(1, 313, "DETROIT", {555, 999});
    AddCity(2, 248, "PONTIAC", {555});
    AddCity(3, 212, "NYC", {555});
    AddCity(4, 312, "CHICAGOLAND", {555});
    if (withLocal) {
      LocalFilePath = "DETROIT.DAT";
      LocalDisplayName = "DETROIT";
      LocalRecord.AreaCode = 313;
      ByteSetAdd(LocalRecord.Prefixes[555 / 256], std::uint8_t(555 % 256));
    }
    OutputFileName = "LIST.TXT";
    DefaultAreaCode = "313";
    bool failed = true;
    OpenLog(failed);
    ASSERT_FALSE(failed);
    KitStartup();
    std::memcpy(ResidentId, ResidentIdText, sizeof ResidentId);
    ASSERT_EQ(KitCheckResident(ResidentId, CopyNumber), 0);
    Install();
    ASSERT_TRUE(SimKitHotKeyLive());
    if (clear) ClearScreen();
    SimKeysObserve(Record, this);
  }

  void ClearScreen() {
    const unsigned rows = pc::VideoRows();
    FillRect(1, 1, std::uint8_t(rows), 80, 0x07, ' ');
    pc::VideoSetCursorPos(0, 0, 0);
  }

  void Screen(std::initializer_list<const char*> rows) {
    std::uint8_t r = 1;
    for (const char* text : rows) PutRow(r++, text);
  }

  void Run(const char* script) {
    frames.clear();
    ASSERT_TRUE(SimKeysLoad(script)) << script;
    SimKitRun();
    EXPECT_EQ(SimKeysLeft(), 0u);
  }

  // The frame at which the script's key index was asked for.
  const Frame& At(std::size_t index) const {
    for (const Frame& f : frames)
      if (f.index == index) return f;
    static const Frame none{};
    ADD_FAILURE() << "no key " << index << " was read";
    return none;
  }
  const Frame& Last() const { return frames.back(); }

  // Lines of the log after its two header lines, without CR LF.
  std::vector<std::string> LogLines(const std::string& name = "LIST.TXT") const {
    std::istringstream in(Get(name));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line, '\n')) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    if (lines.size() >= 2 && lines[0] == LogHeaderLine1) lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
  }

  std::vector<Frame> frames;

 private:
  static void Record(std::size_t index, void* ctx) {
    auto* self = static_cast<ActivationTest*>(ctx);
    const pc::HardwareCursor hw = pc::VideoHardwareCursor();
    self->frames.push_back(Frame{index, RowChars(BarRow), RowRoles(BarRow), Highlight(),
                                 std::uint8_t(hw.row + 1), std::uint8_t(hw.col + 1), hw.visible});
  }
};

}  // namespace popuptest
