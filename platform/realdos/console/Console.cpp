// The console operations over a backend's ConsolePut. On DOS the error
// stream is the console too, where DOS programs write their messages, and
// output is never held back.
#include "platform/dos/DosConsole.h"
#include "platform/realdos/console/ConsolePut.h"

using realdos::ConsolePut;

void DosConsoleWrite(std::string_view text) { ConsolePut(text); }

void DosConsoleWriteLine(std::string_view text) {
  ConsolePut(text);
  ConsolePut("\r\n");
}

void DosConsoleWriteInt(long value) {
  char digits[12];
  std::size_t n = sizeof digits;
  unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[--n] = char('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0) digits[--n] = '-';
  ConsolePut(std::string_view(digits + n, sizeof digits - n));
}

void DosConsoleWriteError(std::string_view text) { DosConsoleWrite(text); }
void DosConsoleWriteErrorLine(std::string_view text) { DosConsoleWriteLine(text); }

void DosConsoleBuffered() {}
void DosConsoleFlush() {}
