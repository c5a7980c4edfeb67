// MEMLIST.COM FILE: DOS's chain of memory blocks, one line a block
// (segment, owner, paragraphs, the owner's name as DOS 4 and later keep
// it), then "FREE n": the free paragraphs, headers included, whichever way
// the free memory is split. Written to FILE.
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosFile.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/TestDos.h"

namespace {

using realdos::FarByte;
using realdos::FarWord;

std::size_t PutHex(char* out, std::uint16_t v) {
  for (int i = 0; i < 4; ++i) out[i] = "0123456789ABCDEF"[v >> (12 - 4 * i) & 0xF];
  return 4;
}

}  // namespace

int main(int, char**) {
  // DOS gave a .COM all the memory: it keeps only its own 64 KiB at most,
  // the same at every run, so that the free memory is everybody else's
  testdos::KeepOnlyTheImage();
  DosSetCommandLine(0, nullptr);
  DosFile out;
  if (!DosCreate(out, DosParamStr(1))) return 1;
  unsigned free = 0;
  for (std::uint16_t mcb = testdos::FirstBlock(); mcb; mcb = testdos::NextBlock(mcb)) {
    const std::uint16_t owner = FarWord(mcb, 1), size = FarWord(mcb, 3);
    char line[48];
    std::size_t n = PutHex(line, mcb);
    line[n++] = ' ';
    n += PutHex(line + n, owner);
    line[n++] = ' ';
    n += testdos::PutDecimal(line + n, size);
    line[n++] = ' ';
    for (std::uint16_t i = 8; i < 16 && FarByte(mcb, i) >= ' ' && FarByte(mcb, i) < 127; ++i)
      line[n++] = char(FarByte(mcb, i));
    DosWriteLine(out, std::string_view(line, n));
    if (owner == 0) free += size + 1u;
  }
  char line[16] = {'F', 'R', 'E', 'E', ' '};
  const std::size_t n = 5 + testdos::PutDecimal(line + 5, free);
  DosWriteLine(out, std::string_view(line, n));
  const bool ok = DosClose(out);
  DosConsoleWriteLine("MEMLIST DONE");
  return ok ? 0 : 1;
}
