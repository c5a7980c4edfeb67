// A whole activation over any screen with any keys: it ends (the simulated
// keyboard answers Esc once the keys run out and aborts a loop that goes on
// reading), the screen and the cursor are exactly as before, and every line
// of every log it wrote is well formed.
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/fuzz/support/FuzzFile.h"
#include "tests/fuzz/support/FuzzPc.h"

namespace {

const std::string Header =
    "Number       Loc/Nwk   Description                                NumTrap 2.00 \r\n"
    "============ = ====== =========================================================\r\n";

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

// "AAA-EEE-NNNN", " ", flags, " ", description of at most 57 characters.
bool WellFormedRecord(const std::string& line) {
  if (line.size() < 12 + 1 + 3 + 1) return false;
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11})
    if (!IsDigit(line[std::size_t(i)])) return false;
  if (line[3] != '-' || line[7] != '-' || line[12] != ' ') return false;
  if (line.compare(13, 2, "! ") != 0 && line.compare(13, 2, "  ") != 0) return false;
  // the city part: six blanks, up to five characters and a blank, or five and '*'
  std::size_t rest = 15;
  if (line.compare(rest, 6, "      ") == 0 && line.size() >= rest + 7 && line[rest + 6] == ' ') {
    if (line.size() - (rest + 7) <= 57) return true;
  }
  for (std::size_t n = 0; n <= 5 && rest + n + 1 < line.size(); ++n) {
    char mark = line[rest + n];
    if ((mark == ' ' || (mark == '*' && n == 5)) && line[rest + n + 1] == ' ' &&
        line.size() - (rest + n + 2) <= 57)
      return true;
  }
  return false;
}

void CheckLog(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (text.compare(0, Header.size(), Header) == 0) text.erase(0, Header.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos);  // every line ends in CR LF
    const std::string line = text.substr(at, end - at);
    if (!WellFormedRecord(line)) {
      std::fprintf(stderr, "log %s: line \"%s\"\n", name.c_str(), line.c_str());
      FUZZ_CHECK(!"a well-formed log line");
    }
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterFuzzFolder();
  ClearFolder();
  FuzzInput in{data, size};
  FuzzBoot(in.Next());
  const int keys = in.Next() % 64;
  for (int i = 0; i < keys; ++i) SimKeysAdd(FuzzKey(in));
  FuzzFillScreen(in, BarRow);
  bool failed = false;
  OpenLog(failed);
  FUZZ_CHECK(!failed);

  const std::string before = FuzzScreenBytes();
  const std::uint16_t cursorType = pc::BdaWord(pc::BdaCursorType);
  PopupLoop();
  FUZZ_CHECK(FuzzScreenBytes() == before);
  FUZZ_CHECK(pc::BdaWord(pc::BdaCursorType) == cursorType);
  for (const std::string& name : Files()) CheckLog(name);
  return 0;
}
