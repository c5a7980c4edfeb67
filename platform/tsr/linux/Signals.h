#pragma once
// The host's signals: the handlers only set flags; the signals stay blocked
// except while the host waits in ppoll with WaitMask(). A signal that would
// end the program ends it only after the terminal is given back, and then of
// that same signal.
#include <signal.h>

namespace termhost {

struct SignalFlags {
  volatile sig_atomic_t winch = 0;
  volatile sig_atomic_t child = 0;
  volatile sig_atomic_t stop = 0;      // SIGTSTP
  volatile sig_atomic_t resume = 0;    // SIGCONT
  volatile sig_atomic_t finish = 0;    // a signal that ends the program: its number
  volatile sig_atomic_t interrupt = 0; // SIGINT or SIGQUIT: the signal number, for the child
};

extern SignalFlags Signals;

// A signal that ends the program is waiting (held back) to be taken: what
// waits for something else (a lock) gives up for it.
bool EndingSignalPending();

// A file-size limit makes the write fail (EFBIG) instead of ending us.
void IgnoreFileSizeLimit();

// Blocks the signals the host handles (before the shell's fork, so that none
// is lost or acted on by default meanwhile); idempotent.
void BlockSignals();
// Installs their handlers (after the fork: the shell starts the sooner);
// blocks them first if that has not been done; idempotent.
void InstallSignals();
const sigset_t& WaitMask();

// A crash must still give the terminal back: fn runs (async-signal-safe
// code only) before the signal's default action.
void SetCrashCleanup(void (*fn)());

// SIGTSTP's default action on ourselves, then the handler again.
void StopSelf();

// The signal's default action on ourselves: the program ends of it.
[[noreturn]] void DieOf(int sig);

// Signals the child shell gets back in their default disposition.
void DefaultSignalsForChild();

}  // namespace termhost
