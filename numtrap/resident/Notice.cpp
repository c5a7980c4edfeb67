// The notice routine: the banner at the installation, the removal notice
// after the removal, console output through the BIOS.
#include <string_view>

#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Console.h"
#include "numtrap/resident/Resident.h"
#include "numtrap/resident/Startup.h"

void (*BannerToDraw)() = nullptr;

namespace {

void RemovalNotice() {
  ConsoleAttr = NoticeColor;
  ConsoleWriteText("\n\n");
  ConsoleWriteText(ProgramName);
  ConsoleWriteText(VersionText);
  ConsoleWriteText(" has been removed from memory\n\n");
}

}  // namespace

void NoticeRoutine(bool removed) {
  if (removed) return RemovalNotice();
  // taken before it is drawn: the resident copy keeps no way to the banner
  void (*const banner)() = BannerToDraw;
  BannerToDraw = nullptr;
  if (banner) banner();
}
