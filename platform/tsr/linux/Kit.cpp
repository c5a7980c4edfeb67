// The TSR kit's operations on a real terminal: resident means a shell on a
// new pseudo-terminal with this program relaying behind it.
#include "platform/tsr/Kit.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/dos/posix/DosLocks.h"
#include "platform/tsr/linux/Activation.h"
#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/HotKeyHint.h"
#include "platform/tsr/linux/Output.h"
#include "platform/tsr/linux/Relay.h"
#include "platform/tsr/linux/Signals.h"
#include "platform/tsr/linux/TermIo.h"

using namespace termhost;

namespace {

void DoNothing() {}
void NoticeNothing(bool) {}

void CleanUpAtExit() {
  GiveBackTerminal();
  CloseListener(Host.listener);
  if (Host.child.pid > 0 && !Host.childExited) kill(Host.child.pid, SIGHUP);
}

bool ValidSlot(std::uint16_t code) { return code < KitSlots; }

// What the last failed installation could not have, and why.
KitWhy gFailure;
std::int16_t FailedOn(std::string_view what, std::string_view reason) {
  gFailure = {what, reason};
  return -1;
}
std::int16_t FailedOn(std::string_view what) { return FailedOn(what, std::strerror(errno)); }

// The terminal in the state the model starts in (a program before us may have
// left a scroll region or modes on), a clear screen, then the banner through
// the notice routine.
void ShowBanner() {
  HoldOutput();
  ToScreen("\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b[20l\x1b[?1l\x1b>\x1b(B\x1b)B\x0f\x1b[?25h");
  ToScreen("\x1b[0m\x1b[H\x1b[2J");
  pc::VideoSetCursorPos(0, 0, 0);
  Host.consoleAttr = -1;
  if (KitNoticeRoutine notice = Host.notices[KitSlotNotice]) notice(false);
  ToScreen("\x1b[0m");
  ReleaseOutput();  // before the hint: its queries leave at once
  StartHotKeyHint();
}

void EndResidency() {
  ForgetHotKeyHint();
  GiveBackTerminal();
  CloseListener(Host.listener);
  if (Host.child.master >= 0) close(Host.child.master);
  Host.child.master = -1;
  if (!Host.childExited && Host.child.pid > 0) waitpid(Host.child.pid, nullptr, WNOHANG);
  Host.resident = false;
  Host.hotLive = false;
}

}  // namespace

void KitStartup() {
  for (int i = 0; i < KitSlots; ++i) {
    Host.routines[i] = DoNothing;
    Host.notices[i] = NoticeNothing;
  }
  // The screen layer took its display memory from the mode in force before
  // this; a terminal without colours then shows the monochrome mode.
  Host.displaySeg = pc::BdaByte(pc::BdaVideoMode) == 7 ? pc::MonoSeg : pc::ColourSeg;
  Host.mono = !TerminalHasColours();
  if (Host.mono) pc::SetBdaByte(pc::BdaVideoMode, 7);
  IgnoreFileSizeLimit();  // from the log's first write on
  pc::PcHooks hooks;
  hooks.consoleOut = ConsoleOutHook;
  hooks.beep = BeepHook;
  hooks.nextKey = NextKeyHook;
  pc::SetPcHooks(hooks);
  static bool registered = false;
  if (!registered) std::atexit(CleanUpAtExit);
  registered = true;
}

std::int16_t KitCheckResident(const char identifier[8], std::uint16_t& copyNumber) {
  std::memcpy(Host.identifier, identifier, sizeof Host.identifier);
  switch (AskResidency(identifier, copyNumber)) {
    case Residency::Resident:
      return -1;
    case Residency::Silent:
      std::fprintf(stderr, "numtrap: the copy resident here does not answer (stopped?); loading a new one\n");
      break;
    case Residency::Absent:
      break;
  }
  // The number this copy will have is held by its lock from now on; the
  // socket itself listens once the shell is started.
  if (Host.listener.lockFd < 0) ReserveListener(Host.listener);
  copyNumber = Host.listener.copyNumber;
  return 0;
}

std::uint16_t KitSetRoutine(KitRoutine routine, std::uint16_t code) {
  if (!ValidSlot(code)) return 0;
  Host.routines[code] = routine ? routine : DoNothing;
  Host.notices[code] = NoticeNothing;
  return 1;
}

std::uint16_t KitSetNoticeRoutine(KitNoticeRoutine routine, std::uint16_t code) {
  if (!ValidSlot(code)) return 0;
  Host.notices[code] = routine ? routine : NoticeNothing;
  Host.routines[code] = DoNothing;
  return 1;
}

// The pop-up runs on the caller's stack here: there is no interrupt time.
void KitSetStacks(void*, void*) {}

std::int16_t KitInstall(std::uint16_t hotKeyScan, std::uint16_t shiftMask, std::uint16_t,
                        std::uint16_t) {
  gFailure = {};
  if (!isatty(Host.in)) return FailedOn("standard input", "not a terminal");
  if (!isatty(Host.out)) return FailedOn("standard output", "not a terminal");
  if (Host.listener.lockFd < 0 && !ReserveListener(Host.listener)) return FailedOn("the copies' socket folder");
  termios cooked;
  if (tcgetattr(Host.in, &cooked) != 0) return FailedOn("standard input");
  int rows = 24, cols = 80;
  if (!WindowSize(Host.out, rows, cols)) WindowSize(Host.in, rows, cols);
  Host.rows = rows;
  Host.cols = cols;
  Host.model.Reset(rows, cols);
  Host.hot = HotKeyFromScan(std::uint8_t(hotKeyScan), std::uint8_t(shiftMask));
  Host.keys.notAfterEsc = Host.hot.fallback;
  BlockSignals();
  if (!SpawnShell(Host.child, &cooked, rows, cols, Host.listener.path)) return FailedOn("the shell");
  // what the shell need not wait for comes after its fork
  InstallSignals();
  SetCrashCleanup(CrashCleanup);
  // no other user can take the log's lock, and an ending signal ends its wait
  DosUseLockFolder(Host.listener.dirFd);
  DosSetLockWaitBreak(EndingSignalPending);
  Host.keyReporting = true;
  const bool listening = Listen(Host.listener);
  if (!listening || !TakeTerminal()) {
    const int err = errno;
    kill(Host.child.pid, SIGHUP);
    Host.keyReporting = false;
    EndResidency();
    errno = err;
    return FailedOn(listening ? "the terminal" : "the copy's socket");
  }
  Host.resident = true;
  Host.hotLive = true;
  ShowBanner();
  RunRelay();
  EndResidency();
  return 0;
}

KitWhy KitInstallFailure() { return gFailure; }

void KitRefusalTone() { ToTerminal("\a", 1); }

std::uint8_t KitExitCode() { return std::uint8_t(Host.childStatus); }

std::uint16_t KitRequestUnload(std::uint16_t) {
  Host.hotLive = false;
  Host.unloadRequested = true;
  return 1;
}
