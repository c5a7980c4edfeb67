// The console of a command-line program: DOS standard output (handle 1),
// where a batch file can redirect it. Lines end in CR LF.
#include "platform/dos/DosConsole.h"
#include "platform/realdos/Dos.h"

namespace {

constexpr std::uint16_t StandardOutput = 1;

void Put(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    std::uint16_t put = 0;
    const std::size_t want = text.size() - done < 0x4000 ? text.size() - done : 0x4000;
    // a full disk behind a redirection drops the rest, as a closed pipe does
    if (!realdos::DosWriteHandle(StandardOutput, text.data() + done, std::uint16_t(want), put) || put == 0)
      return;
    done += put;
  }
}

}  // namespace

void DosConsoleWrite(std::string_view text) { Put(text); }

void DosConsoleWriteLine(std::string_view text) {
  Put(text);
  Put("\r\n");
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
  Put(std::string_view(digits + n, sizeof digits - n));
}
