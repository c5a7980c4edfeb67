/*
 * Turns signals into flags for the program to read outside the handler. InstallSignals blocks the
 * handled signals, and WaitMask gives the mask that lets them in during a wait. Crash signals run
 * the registered cleanup and then end the process by the default action.
 */
#include "platform/tsr/term/Signals.h"

#include <cstring>
#include <initializer_list>

namespace termhost {

SignalFlags Signals;

namespace {

sigset_t waitMask;
bool installed = false;
void (*crashCleanup)() = nullptr;

void OnSignal(int sig) {
  switch (sig) {
    case SIGWINCH: Signals.winch = 1; break;
    case SIGCHLD: Signals.child = 1; break;
    case SIGTSTP: Signals.stop = 1; break;
    case SIGCONT: Signals.resume = 1; break;
    case SIGTERM:
    case SIGHUP: Signals.finish = sig; break;
    case SIGINT:
    case SIGQUIT: Signals.interrupt = sig; break;
    default: break;
  }
}

void OnCrash(int sig) {
  if (crashCleanup) crashCleanup();
  signal(sig, SIG_DFL);
  raise(sig);
}

constexpr int kHandled[] = {SIGWINCH, SIGCHLD, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGINT, SIGQUIT};

}  // namespace

void InstallSignals() {
  if (installed) return;
  installed = true;
  sigset_t block;
  sigemptyset(&block);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : kHandled) {
    sigaction(s, &sa, nullptr);
    sigaddset(&block, s);
  }
  signal(SIGPIPE, SIG_IGN);
  struct sigaction crash;
  std::memset(&crash, 0, sizeof crash);
  crash.sa_handler = OnCrash;
  // With the handler reset on entry, a second fault of the same kind during the cleanup ends the
  // process instead of re-entering OnCrash.
  crash.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
  sigprocmask(SIG_BLOCK, &block, &waitMask);
  // waitMask holds the mask from before the block; the handled signals are taken out in case they
  // were already blocked.
  for (int s : kHandled) sigdelset(&waitMask, s);
}

const sigset_t& WaitMask() { return waitMask; }

void SetCrashCleanup(void (*fn)()) { crashCleanup = fn; }

void StopSelf() {
  struct sigaction dfl, old;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &old);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  // While SIGTSTP is blocked, as InstallSignals leaves it, this only makes it pending.
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &old, nullptr);
}

}  // namespace termhost
