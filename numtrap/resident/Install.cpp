// The installation: hands the routines to the kit and goes resident.
#include "numtrap/resident/Console.h"
#include "numtrap/resident/Resident.h"
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosConsole.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::uint16_t HotKeyScan = 0x1E;  // the A key
constexpr std::uint16_t HotKeyShift = 6;    // Ctrl and left Shift
constexpr std::uint16_t KitFlags = 0x10;    // answer from clock tick and DOS idle

void ClearConsole() {
  std::uint8_t page = pc::BdaByte(pc::BdaActivePage);
  std::uint8_t lastRow = static_cast<std::uint8_t>(pc::VideoRows() - 1);
  std::uint8_t lastCol = static_cast<std::uint8_t>(pc::BdaWord(pc::BdaColumns) - 1);
  pc::VideoScroll(true, 0, ConsoleAttr, 0, 0, lastRow, lastCol);
  pc::VideoSetCursorPos(page, 0, 0);
}

}  // namespace

void Install() {
  KitSetStacks(nullptr, nullptr);
  ClearConsole();
  if (KitInstall(HotKeyScan, HotKeyShift, KitFlags, ResidentParagraphs()) == 0) return;
  ShortString<64> line = ProgramName;
  line.Append(VersionText);
  line.Append(" Error:  TSR Init failed.");
  DosConsoleWriteLine(line.View());
}
