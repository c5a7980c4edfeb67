// KEYLOG.COM FILE: a program waiting on the BIOS keyboard. Each key that
// INT 16h AH=10h gives is shown as four hex digits (scan code, character)
// on a line of its own and appended to FILE, until the key q.
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosFile.h"
#include "platform/realdos/runtime/Intr.h"

namespace {

std::uint16_t ReadKey() {
  realdos::IntRegs r;
  r.eax = 0x1000;
  realdos::Intr(0x16, r);
  return std::uint16_t(r.eax);
}

void Hex(std::uint16_t v, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = "0123456789ABCDEF"[v >> (12 - 4 * i) & 0xF];
}

}  // namespace

int main(int, char**) {
  DosSetCommandLine(0, nullptr);
  const std::string_view file = DosParamStr(1);
  DosFile made;
  if (!DosCreate(made, file) || !DosClose(made)) return 1;
  DosConsoleWriteLine("KEYLOG READY");
  for (;;) {
    const std::uint16_t key = ReadKey();
    char text[4];
    Hex(key, text);
    DosConsoleWriteLine(std::string_view(text, 4));
    DosAppendTextLine(file, std::string_view(text, 4));
    if ((key & 0xFF) == 'q') break;
  }
  DosConsoleWriteLine("KEYLOG DONE");
  return 0;
}
