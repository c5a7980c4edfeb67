/*
 * Writes a screen of numbered rows and then READY to descriptor 1, after which it either sleeps
 * for good or sends one prebuilt block of 200 lines over and over.
 */
#include "bench/hotkey/Child.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void WriteAll(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(1, s.data() + done, s.size() - done);
    // A write that fails or takes nothing ends the process with status 0, the only way out of the
    // flood loop.
    if (n <= 0) _exit(0);
    done += size_t(n);
  }
}

}  // namespace

int HotkeyChildMain(const char* mode) {
  std::string screen = "\x1b[H\x1b[2J";
  for (int row = 1; row < 23; ++row) {
    char line[96];
    std::snprintf(line, sizeof line, "row %02d  The Board  (212) 555-%04d  open 24h\r\n", row, 1000 + row);
    screen += line;
  }
  WriteAll(screen);
  WriteAll("READY\r\n");
  if (std::strcmp(mode, "flood") != 0) {
    for (;;) pause();
  }
  std::string chunk;
  for (int i = 0; i < 200; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "flood %03d call 313-555-%04d sysop files mail \x1b[1;32mok\x1b[0m\r\n", i, i);
    chunk += line;
  }
  for (;;) WriteAll(chunk);
}
