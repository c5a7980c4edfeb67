// Whole activations through the pop-up entry, one to four of them over one
// screen, the program in front moving its cursor and rewriting a row between
// them, any keys in each. After each activation:
//   - it ended (the simulated keyboard answers Esc once the keys run out and
//     aborts a loop that goes on reading);
//   - every cell of the screen, the bar's row included, is as before;
//   - the cursor is where it was, in the BIOS (position and shape of page 0)
//     and on the CRT controller (row, column, scan lines, shown or hidden);
//     only mode 7's colour-style shape comes back as the real underline;
//   - every line of every log written so far is well formed: number, flags,
//     city, a description of at most 57 characters, no control character,
//     one line end throughout.
// Input: adapter, keys and cursor of the first activation, the number of
// activations, per further activation a cursor, a rewritten row and keys;
// then the screen.
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "numtrap/resident/Resident.h"
#include "platform/pc/Video.h"
#include "tests/fuzz/support/FuzzFile.h"
#include "tests/fuzz/support/FuzzPc.h"

namespace {

constexpr int MaxActivations = 4;
constexpr int MaxKeys = 64;

void ClearFolder() {
  DIR* d = opendir(".");
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') unlink(e->d_name);
  closedir(d);
}

std::vector<std::string> Files() {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(d);
  return names;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters, not bytes, where the log is UTF-8 (LF line ends); one byte
// each in the DOS form (CR LF, code page 437).
std::size_t Characters(const std::string& s, bool utf8) {
  if (!utf8) return s.size();
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// "AAA-EEE-NNNN", " ", flags, " ", description of at most 57 characters.
bool WellFormedRecord(const std::string& line, bool utf8) {
  if (line.size() < 12 + 1 + 3 + 1) return false;
  for (unsigned char c : line)
    if (c < 32 || c == 127) return false;
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11})
    if (!IsDigit(line[std::size_t(i)])) return false;
  if (line[3] != '-' || line[7] != '-' || line[12] != ' ') return false;
  if (line.compare(13, 2, "! ") != 0 && line.compare(13, 2, "  ") != 0) return false;
  // the city part: six blanks, up to five characters and a blank, or five and '*'
  const std::size_t rest = 15;
  if (line.compare(rest, 6, "      ") == 0 && line.size() >= rest + 7 && line[rest + 6] == ' ') {
    if (Characters(line.substr(rest + 7), utf8) <= 57) return true;
  }
  for (std::size_t n = 0; n <= 5 && rest + n + 1 < line.size(); ++n) {
    char mark = line[rest + n];
    if ((mark == ' ' || (mark == '*' && n == 5)) && line[rest + n + 1] == ' ' &&
        Characters(line.substr(rest + n + 2), utf8) <= 57)
      return true;
  }
  return false;
}

void CheckLog(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string::npos) {
    FUZZ_CHECK(text.empty());  // every line ends
    return;
  }
  const std::string eol = firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  const std::string header = std::string(LogHeaderLine1) + eol + std::string(LogHeaderLine2) + eol;
  if (text.compare(0, header.size(), header) == 0) text.erase(0, header.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(eol, at);
    FUZZ_CHECK(end != std::string::npos);  // every line ends, all alike
    const std::string line = text.substr(at, end - at);
    if (!WellFormedRecord(line, eol == "\n")) {
      std::fprintf(stderr, "log %s: line \"%s\"\n", name.c_str(), line.c_str());
      FUZZ_CHECK(!"a well-formed log line");
    }
    at = end + eol.size();
  }
}

// What the program in front left: its cursor, as it set it through the BIOS.
struct Cursor {
  std::uint16_t pos, shape;
  pc::HardwareCursor hw;
};

Cursor TakeCursor() {
  Cursor c{};
  pc::VideoGetCursor(0, c.pos, c.shape);
  c.hw = pc::VideoHardwareCursor();
  return c;
}

struct Place {
  std::uint8_t row, col, start, end;
};

Place TakePlace(FuzzInput& in) { return {in.Next(), in.Next(), in.Next(), in.Next()}; }

void PlaceCursor(const Place& p) {
  pc::VideoSetCursorType(p.start, p.end);  // any shape, a hidden one included
  pc::VideoSetCursorPos(0, std::uint8_t(p.row % BarRow), std::uint8_t(p.col % 80));
}

std::vector<SimKey> TakeKeys(FuzzInput& in) {
  std::vector<SimKey> keys(in.Next() % MaxKeys);
  for (SimKey& k : keys) k = FuzzKey(in);
  return keys;
}

void QueueKeys(const std::vector<SimKey>& keys) {
  SimKeysLoad("");  // keys an activation left unread do not reach the next
  for (const SimKey& k : keys) SimKeysAdd(k);
}

// One row rewritten by the program in front (any row the bar may have
// covered): another row's cells, shifted.
struct Rewrite {
  std::uint8_t row, from, shift;
};

Rewrite TakeRewrite(FuzzInput& in) { return {in.Next(), in.Next(), in.Next()}; }

void RewriteRow(const Rewrite& w) {
  const int row = w.row % BarRow, from = w.from % BarRow;
  std::uint16_t cells[80];
  for (int c = 0; c < 80; ++c) cells[c] = pc::ReadWord(VideoSegment, static_cast<std::uint16_t>(2 * (from * 80 + c)));
  for (int c = 0; c < 80; ++c)
    pc::WriteWord(VideoSegment, static_cast<std::uint16_t>(2 * (row * 80 + c)), cells[(c + w.shift) % 80]);
}

// monoUnderline: the activation began in mode 7 with the colour-style shape
// 0607h, which the pop-up entry gives back as the underline a monochrome
// adapter really draws, 0C0Dh.
void CheckActivation(const std::string& screen, const Cursor& cursor, bool monoUnderline) {
  FUZZ_CHECK(FuzzScreenBytes() == screen);
  const Cursor now = TakeCursor();
  FUZZ_CHECK(now.pos == cursor.pos);
  FUZZ_CHECK(now.hw.row == cursor.hw.row && now.hw.col == cursor.hw.col);
  FUZZ_CHECK(now.hw.visible == cursor.hw.visible);
  if (monoUnderline) {
    FUZZ_CHECK(now.shape == 0x0C0D);
  } else {
    FUZZ_CHECK(now.shape == cursor.shape);
    FUZZ_CHECK(now.hw.start == cursor.hw.start && now.hw.end == cursor.hw.end);
  }
  for (const std::string& name : Files()) CheckLog(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterFuzzFolder();
  ClearFolder();
  FuzzInput in{data, size};
  FuzzBoot(in.Next());
  // what each activation meets, then the screen (the bulk of the input)
  struct Activation {
    Place place;
    Rewrite rewrite;
    std::vector<SimKey> keys;
  } acts[MaxActivations];
  acts[0].keys = TakeKeys(in);
  acts[0].place = TakePlace(in);
  const int activations = 1 + in.Next() % MaxActivations;
  for (int i = 1; i < activations; ++i) {
    acts[i].place = TakePlace(in);
    acts[i].rewrite = TakeRewrite(in);
    acts[i].keys = TakeKeys(in);
  }
  FuzzFillScreen(in, BarRow);
  bool failed = false;
  OpenLog(failed);
  FUZZ_CHECK(!failed);

  for (int i = 0; i < activations; ++i) {
    if (i > 0) RewriteRow(acts[i].rewrite);
    PlaceCursor(acts[i].place);
    QueueKeys(acts[i].keys);
    const std::string before = FuzzScreenBytes();
    const Cursor cursor = TakeCursor();
    const bool monoUnderline = VideoMode == 7 && cursor.shape == 0x0607;
    PopupEntry();
    CheckActivation(before, cursor, monoUnderline);
  }
  return 0;
}
