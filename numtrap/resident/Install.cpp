// Going resident: the routines and stacks handed to the kit, the screen
// cleared, and the kit asked to stay resident with Ctrl+LeftShift+A.
#include "numtrap/resident/Console.h"
#include "numtrap/resident/Resident.h"
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosWhy.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::uint16_t HotKeyScan = 0x1E;  // the A key
constexpr std::uint16_t HotKeyShift = 6;    // Ctrl and left Shift
constexpr std::uint16_t KitFlags = 0x10;    // answer from the clock tick and DOS idle

void ClearConsole() {
  const std::uint8_t rows = pc::VideoRows();
  const std::uint8_t cols = std::uint8_t(pc::BdaWord(pc::BdaColumns));
  pc::VideoScroll(true, 0, ConsoleAttr, 0, 0, std::uint8_t(rows - 1), std::uint8_t(cols - 1));
  pc::VideoSetCursorPos(pc::BdaByte(pc::BdaActivePage), 0, 0);
}

}  // namespace

bool Install() {
  KitSetRoutine(PopupEntry, KitSlotPopup);
  KitSetNoticeRoutine(NoticeRoutine, KitSlotNotice);
  KitSetStacks(nullptr, nullptr);
  ClearConsole();
  BannerToDraw = DrawBanner;
  const bool installed = KitInstall(HotKeyScan, HotKeyShift, KitFlags, ResidentParagraphs()) == 0;
  BannerToDraw = nullptr;
  if (installed) return true;
  ShortString<60> message(ProgramName);
  message.Append(VersionText);
  message.Append(" Error:  TSR Init failed.");
  DosConsoleWriteErrorLine(message.View());
  const KitWhy why = KitInstallFailure();
  if (!why.what.empty()) DosSayWhy(why.what, why.reason);
  return false;
}
