/*
 * Writes test files of an exact size, line by line from a generator with a fixed start, under a
 * temporary name that is renamed at the end. A file already there with the right size is reused
 * without a look at its content, so after a change to the generator the old files must be deleted.
 * Failure gives an empty path.
 */
#include "bench/relay/Generate.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// A xorshift generator. Its state must never be 0, since shifts and XORs would keep it there.
struct Rng {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 16);
  }
  // Gives 0 to n - 1; n must be positive.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

const char* const kWords[] = {"call", "the", "board", "at", "node", "sysop", "files", "modem",
                              "open", "24h", "fido", "net", "mail", "login", "guest", "new",
                              "users", "welcome", "info", "list"};
const char* const kUtf8[] = {"é", "ü", "ß", "€", "ñ", "─", "│", "┌", "┐", "█", "░",
                             "中", "文", "日本", "한", "e\u0301", "Ω", "→", "✓"};

void PlainWord(Rng& rng, std::string& line) {
  if (rng.Below(8) == 0) {
    char num[24];
    std::snprintf(num, sizeof num, "%03d-%03d-%04d", 200 + rng.Below(800), rng.Below(1000),
                  rng.Below(10000));
    line += num;
  } else {
    // 20 is the length of kWords, as 19 is of kUtf8 below; change them together.
    line += kWords[rng.Below(20)];
  }
}

void MixedPiece(Rng& rng, std::string& line) {
  char esc[48];
  switch (rng.Below(6)) {
    case 0: std::snprintf(esc, sizeof esc, "\x1b[%d;%dm", rng.Below(2), 30 + rng.Below(8)); line += esc; break;
    case 1: std::snprintf(esc, sizeof esc, "\x1b[38;5;%dm", rng.Below(256)); line += esc; break;
    case 2: std::snprintf(esc, sizeof esc, "\x1b[48;2;%d;%d;%dm", rng.Below(256), rng.Below(256), rng.Below(256)); line += esc; break;
    case 3: line += rng.Below(2) ? "\x1b[4m" : "\x1b[7m"; break;
    case 4: line += "\x1b[0m"; break;
    // One time in six no escape is added, so the current colours carry on.
    default: break;
  }
  if (rng.Below(2)) line += kUtf8[rng.Below(19)];
  else PlainWord(rng, line);
}

}  // namespace

const char* ContentName(Content kind) { return kind == Content::Plain ? "plain" : "mixed"; }

std::string InputFile(const std::string& dir, Content kind, int megabytes) {
  mkdir(dir.c_str(), 0755);
  std::string path = dir + "/" + ContentName(kind) + "-" + std::to_string(megabytes) + "MB.txt";
  const long long want = static_cast<long long>(megabytes) * 1000 * 1000;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && st.st_size == want) return path;

  std::string tmp = path + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return "";
  Rng rng;
  long long written = 0;
  std::string line;
  while (written < want) {
    line.clear();
    int width = 20 + rng.Below(60);
    // Width counts bytes, so escapes and UTF-8 use it up and mixed lines show fewer columns.
    while (static_cast<int>(line.size()) < width) {
      if (kind == Content::Plain) PlainWord(rng, line); else MixedPiece(rng, line);
      line += ' ';
    }
    if (kind == Content::Mixed) line += "\x1b[0m";
    line += '\n';
    // Cuts the last line to fit: with 30 bytes left it becomes 29 x's and a newline. At least one
    // byte is left here, so the count cannot go negative.
    if (written + static_cast<long long>(line.size()) > want)
      line.assign(static_cast<size_t>(want - written - 1), 'x'), line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
    written += static_cast<long long>(line.size());
  }
  bool ok = std::fclose(f) == 0;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) return "";
  return path;
}
