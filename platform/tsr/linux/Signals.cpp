#include "platform/tsr/linux/Signals.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace termhost {

SignalFlags Signals;

namespace {

sigset_t waitMask;
bool installed = false;
void (*crashCleanup)() = nullptr;

// Signals that end the program by default and arrive from outside: handled
// in the loop, where the terminal can be given back in order.
constexpr int kEnding[] = {SIGTERM, SIGHUP,  SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU,
                           SIGPWR,  SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT};
// Signals a fault raises in the program itself: no waiting for the loop.
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

bool Ending(int sig) {
  for (int s : kEnding)
    if (s == sig) return true;
  return sig >= SIGRTMIN && sig <= SIGRTMAX;
}

void OnSignal(int sig) {
  switch (sig) {
    case SIGWINCH: Signals.winch = 1; break;
    case SIGCHLD: Signals.child = 1; break;
    case SIGTSTP: Signals.stop = 1; break;
    case SIGCONT: Signals.resume = 1; break;
    case SIGINT:
    case SIGQUIT: Signals.interrupt = sig; break;
    default:
      if (Ending(sig) && !Signals.finish) Signals.finish = sig;
      break;
  }
}

void OnCrash(int sig) {
  if (crashCleanup) crashCleanup();
  DieOf(sig);
}

void Handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

bool blocked = false;

// Every signal the host handles in its loop (the crash signals are not blocked).
void HandledSet(sigset_t& set) {
  sigemptyset(&set);
  for (int s : {SIGWINCH, SIGCHLD, SIGTSTP, SIGCONT, SIGINT, SIGQUIT}) sigaddset(&set, s);
  for (int s : kEnding) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
}

}  // namespace

bool EndingSignalPending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int s = 1; s < NSIG; ++s)
    if (Ending(s) && sigismember(&pending, s) == 1) return true;
  return Signals.finish != 0;
}

void IgnoreFileSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

void BlockSignals() {
  if (blocked) return;
  blocked = true;
  sigset_t block;
  HandledSet(block);
  sigprocmask(SIG_BLOCK, &block, &waitMask);
  for (int s = 1; s < NSIG; ++s)
    if (sigismember(&block, s) == 1) sigdelset(&waitMask, s);
}

void InstallSignals() {
  if (installed) return;
  installed = true;
  BlockSignals();
  sigset_t handled;
  HandledSet(handled);
  for (int s = 1; s < NSIG; ++s)
    if (sigismember(&handled, s) == 1) Handle(s, OnSignal, 0);
  signal(SIGPIPE, SIG_IGN);
  IgnoreFileSizeLimit();
  for (int s : kCrashes) Handle(s, OnCrash, SA_RESETHAND | SA_NODEFER);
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
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &old, nullptr);
}

void DieOf(int sig) {
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is not to end (never ours)
}

void DefaultSignalsForChild() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // handlers go with exec; what is ignored would stay ignored
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
}

}  // namespace termhost
