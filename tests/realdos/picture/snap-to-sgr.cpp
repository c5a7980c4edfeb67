// A TESTDRV.COM snapshot as text with SGR colours, the form
// scripts/render-capture.cpp draws: code page 437 as UTF-8, PC attributes as
// ANSI colours (red and blue swapped; blink ignored).
//   snap-to-sgr SNAPSHOT > capture.txt
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/charset/Cp437.h"

namespace {
int Ansi(int pc) { return (pc & 0x0A) | (pc & 1) << 2 | (pc & 4) >> 2; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: snap-to-sgr SNAPSHOT\n"), 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 16 || b[0] != 'S' || b[1] != 'N') return std::fprintf(stderr, "not a snapshot\n"), 1;
  const int cols = static_cast<unsigned char>(b[3]), rows = static_cast<unsigned char>(b[4]);
  if (b.size() < std::size_t(16 + rows * cols * 2)) return std::fprintf(stderr, "short snapshot\n"), 1;
  std::string out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const auto ch = static_cast<unsigned char>(b[std::size_t(16 + (r * cols + c) * 2)]);
      const int attr = static_cast<unsigned char>(b[std::size_t(17 + (r * cols + c) * 2)]);
      const int fg = Ansi(attr & 7), bg = Ansi(attr >> 4 & 7);
      out += "\x1b[0;" + std::to_string(attr & 8 ? 90 + fg : 30 + fg) + ";" + std::to_string(40 + bg) + "m";
      termhost::AppendUtf8(out, termhost::Cp437ToUnicode(ch));
    }
    out += "\x1b[0m\n";
  }
  std::cout << out;
  return 0;
}
