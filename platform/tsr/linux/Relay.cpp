#include "platform/tsr/linux/Relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/tsr/linux/Activation.h"
#include "platform/tsr/linux/GiveBack.h"
#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/HotKeyHint.h"
#include "platform/tsr/linux/Output.h"
#include "platform/tsr/linux/RestoreCells.h"
#include "platform/tsr/linux/Signals.h"
#include "platform/tsr/linux/TermIo.h"

namespace termhost {
namespace {

constexpr std::size_t MaxQueuedInput = 1 << 20;  // a child that never reads loses the excess

void FlushToChild() {
  while (!Host.toChild.empty() && Host.child.master >= 0) {
    ssize_t n = write(Host.child.master, Host.toChild.data(), Host.toChild.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: when the pty takes more
    Host.toChild.erase(0, std::size_t(n));
  }
}

void ReapChild() {
  int status;
  for (;;) {
    pid_t p = waitpid(-1, &status, WNOHANG);
    if (p <= 0) break;
    if (p != Host.child.pid) continue;
    Host.childExited = true;
    // as a shell reports it: the exit code, or 128 and the signal
    Host.childStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
}

// The child may have reset the outer terminal's key reporting (a reset, or
// its own request undone); ours is asked for again. The model's parser spots
// those sequences, so the output is not scanned twice.
void KeepKeyReporting() {
  if (!Host.keyReporting) return;
  if (Host.model.GetModes().modifyOtherKeys == 0) ToTerminal(KeyReportingOn);
}

// One read of the child's output straight into the terminal's queue, the
// model fed first; false at end of file.
bool PumpChild() {
  char* at = nullptr;
  const std::size_t room = ChildRoom(at);
  if (room == 0) return true;
  long n = ReadSome(Host.child.master, at, room);
  if (n < 0) return true;
  if (n == 0) {
    Host.ptyEof = true;
    return false;
  }
  const std::uint64_t undone = Host.model.KeyReportingUndone();
  Host.model.Feed(at, std::size_t(n));
  QueueChildBytes(std::size_t(n));
  if (Host.model.KeyReportingUndone() != undone) KeepKeyReporting();
  if (Host.bellPending && Host.model.InGround()) {
    Host.bellPending = false;
    KitRefusalTone();
  }
  return true;
}

// What the child wrote before it ended (the pty holds a few pages at most).
void DrainChild() {
  char buf[4096];
  while (!Host.ptyEof && Host.child.master >= 0) {
    long n = ReadSome(Host.child.master, buf, sizeof buf);
    if (n <= 0) break;
    Host.model.Feed(buf, std::size_t(n));
    ToTerminal(buf, std::size_t(n));
  }
}

// Terminal keys while relaying: the hot key opens the bar, the rest goes to
// the child (extended forms back in their legacy bytes unless the child
// asked for them).
void ProcessRelayKeys() {
  std::string out;
  for (;;) {
    if (!Host.keyReporting && !Host.hotLive) {
      out += Host.keys.pending;
      Host.keys.pending.clear();
      break;
    }
    TakePlainBytes(Host.keys, out, Host.hotLive ? Host.hot.fallback : 0x1B);
    KeyToken t;
    if (!NextKeyToken(Host.keys, NowMs(), t)) break;
    if (Host.hotLive && IsHotKey(t, Host.hot)) {
      QueueToChild(out.data(), out.size());
      out.clear();
      Activate();
      continue;
    }
    const termmodel::Modes& modes = Host.model.GetModes();
    if (Host.keyReporting && modes.modifyOtherKeys == 0 && modes.kittyKeyFlags == 0)
      AppendLegacyBytes(t, out);
    else
      out += t.raw;
  }
  QueueToChild(out.data(), out.size());
}

void ToKeys(const std::string& keys, std::int64_t now) {
  if (!keys.empty()) FeedKeyInput(Host.keys, keys.data(), keys.size(), now);
}

// The answers to our own queries never reach the child, however late.
bool ReadTerminal() {
  char buf[4096];
  long n = ReadSome(Host.in, buf, sizeof buf);
  if (n == 0) return false;
  if (n < 0) return true;
  const std::int64_t now = NowMs();
  if (!Host.answers.active) {
    FeedKeyInput(Host.keys, buf, std::size_t(n), now);
    return true;
  }
  std::string keys;
  FilterAnswers(Host.answers, buf, std::size_t(n), now, keys);
  ToKeys(keys, now);
  return true;
}

// Bytes the answer filter held that turned out to be keys; the hint's line.
void ServeTimers() {
  const std::int64_t now = NowMs();
  if (Host.answers.active) {
    std::string keys;
    AnswerTimers(Host.answers, now, keys);
    ToKeys(keys, now);
  }
  ServeHotKeyHint(now);
}

void Repaint() {
  ToTerminal(RestoredRegion(Host.model, 0, 0, Host.model.Rows(), Host.model.Cols()));
}

// A new size for the model and the child; the terminal gets the whole screen
// again in any case (it may have reflowed, or someone else drew on it).
void HandleResize() {
  int rows = Host.rows, cols = Host.cols;
  if (!WindowSize(Host.in, rows, cols)) WindowSize(Host.out, rows, cols);
  Host.rows = rows;
  Host.cols = cols;
  Host.model.Resize(rows, cols);
  if (Host.inPopup) {
    Host.resized = true;
    RepaintActivation();
  } else {
    Repaint();
  }
  ResizeChild(Host.child, rows, cols);
}

void Suspend() {
  GiveBackTerminal(false);
  StopSelf();
  TakeTerminal();
  Signals.resume = 0;
  Signals.winch = 1;  // the size may have changed meanwhile; repaints in any case
}

// Continued after a stop we did not make: whoever had the terminal may have
// changed its settings and modes.
void Resume() {
  if (Host.raw) {
    ApplyRaw(Host.in, Host.saved);
    if (Host.keyReporting) ToTerminal(KeyReportingOn);
  } else {
    TakeTerminal();
  }
  Signals.winch = 1;
}

timespec* Timeout(std::int64_t ms, timespec& ts) {
  if (ms < 0) return nullptr;
  ts.tv_sec = time_t(ms / 1000);
  ts.tv_nsec = long(ms % 1000) * 1000000;
  return &ts;
}

}  // namespace

// The model first: a crash signal between the two gives back at least what
// the terminal was sent.
void FromChild(const char* bytes, std::size_t n) {
  const std::uint64_t undone = Host.model.KeyReportingUndone();
  Host.model.Feed(bytes, n);
  ToTerminal(bytes, n);
  if (Host.model.KeyReportingUndone() != undone) KeepKeyReporting();
}

void QueueToChild(const char* bytes, std::size_t n) {
  if (n == 0) return;
  if (Host.toChild.size() + n > MaxQueuedInput) return;
  Host.toChild.append(bytes, n);
  if (!Host.inPopup) FlushToChild();
}

void HandleSignals() {
  if (Signals.finish) FinishAfterSignal(Signals.finish);
  if (Host.terminalGone) FinishAfterSignal(SIGHUP);
  if (Signals.interrupt) {
    int sig = Signals.interrupt;
    Signals.interrupt = 0;
    if (Host.child.pid > 0) kill(Host.child.pid, sig);
  }
  if (Signals.child) {
    Signals.child = 0;
    ReapChild();
  }
  if (Signals.stop) {
    Signals.stop = 0;
    Signals.resume = 0;
    Suspend();
  }
  if (Signals.resume) {
    Signals.resume = 0;
    Resume();
  }
  if (Signals.winch) {
    Signals.winch = 0;
    HandleResize();
  }
}

namespace {

std::int64_t Sooner(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

// The descriptors every wait watches besides the pty: the terminal (input,
// and output while some is queued) and the registry. Returns the count.
struct Watch {
  pollfd fds[4 + 1 + MaxClients];
  nfds_t n = 0;
  nfds_t outAt = 0, ptyAt = 0, regAt = 0, hintAt = 0;
  int regCount = 0;
};

void WatchTerminal(Watch& w) {
  w.fds[w.n++] = {Host.in, POLLIN, 0};
  w.outAt = w.n;
  if (TerminalQueued()) w.fds[w.n++] = {OutputFd(), POLLOUT, 0};
  w.hintAt = w.n;
  if (HotKeyHintFd() >= 0) w.fds[w.n++] = {HotKeyHintFd(), POLLIN, 0};
}

void WatchRegistry(Watch& w) {
  w.regAt = w.n;
  w.regCount = RegistryPollFds(Host.listener, w.fds + w.n);
  w.n += nfds_t(w.regCount);
}

// After the wait: output written on, input read, the registry served.
void ServeWatch(const Watch& w) {
  if (w.outAt < w.n && w.fds[w.outAt].fd == OutputFd() && (w.fds[w.outAt].revents & (POLLOUT | POLLERR | POLLHUP)))
    FlushTerminal();
  if (w.hintAt < w.n && w.fds[w.hintAt].fd == HotKeyHintFd() && (w.fds[w.hintAt].revents & (POLLIN | POLLHUP | POLLERR)))
    ReadHotKeyHint();
  if ((w.fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadTerminal())
    FinishAfterSignal(SIGHUP);
  ServeRegistry(Host.listener, w.fds + w.regAt, w.regCount, Host.identifier, Host.hotLive, NowMs());
}

}  // namespace

void WaitForTerminal(std::int64_t timeoutMs) {
  HandleSignals();
  Watch w;
  WatchTerminal(w);
  WatchRegistry(w);
  timespec ts;
  const std::int64_t now = NowMs();
  std::int64_t wait = Sooner(Sooner(timeoutMs, RegistryWaitMs(Host.listener, now)), AnswerWaitMs(Host.answers, now));
  int r = ppoll(w.fds, w.n, Timeout(wait, ts), &WaitMask());
  if (r >= 0) ServeWatch(w);
  ServeTimers();
  HandleSignals();
}

void RunRelay() {
  while (!Host.childExited) {
    HandleSignals();
    if (Host.childExited) break;
    Watch w;
    WatchTerminal(w);
    w.ptyAt = w.n;
    // a terminal that does not read holds the child's output back
    short ev = TerminalBacklogged() ? 0 : POLLIN;
    if (!Host.toChild.empty()) ev |= POLLOUT;
    if (!Host.ptyEof && ev) w.fds[w.n++] = {Host.child.master, ev, 0};
    WatchRegistry(w);
    timespec ts;
    std::int64_t now = NowMs();
    std::int64_t wait = Sooner(Sooner(KeyInputWaitMs(Host.keys, now), RegistryWaitMs(Host.listener, now)),
                               Sooner(AnswerWaitMs(Host.answers, now), HotKeyHintWaitMs(now)));
    int r = ppoll(w.fds, w.n, Timeout(wait, ts), &WaitMask());
    if (r < 0) continue;  // a signal: dealt with at the top
    if (w.ptyAt < w.n && w.fds[w.ptyAt].fd == Host.child.master) {
      if (w.fds[w.ptyAt].revents & (POLLIN | POLLHUP | POLLERR)) PumpChild();
      if (w.fds[w.ptyAt].revents & POLLOUT) FlushToChild();
    }
    ServeWatch(w);
    ServeTimers();
    ProcessRelayKeys();
  }
  DrainChild();
}

bool TakeTerminal() {
  if (Host.raw) return true;
  termios now;
  if (!MakeRaw(Host.in, now)) return false;
  Host.saved = now;
  Host.raw = true;
  OpenOutput();
  if (Host.inPopup) PushKittyKeys();  // continued with the bar up
  if (Host.keyReporting)
    ToTerminal(KeyReportingOn);
  else if (int mode = Host.model.GetModes().modifyOtherKeys; mode > 0)
    ToTerminal("\x1b[>4;" + std::to_string(mode) + "m");  // the child's own, after a stop
  return true;
}

namespace {

// Our request undone; a request of the child's own stays in force.
void KeyReportingBack() {
  int mode = Host.model.GetModes().modifyOtherKeys;
  if (mode > 0)
    ToTerminal("\x1b[>4;" + std::to_string(mode) + "m");
  else
    ToTerminal(KeyReportingOff);
}

}  // namespace

void PushKittyKeys() {
  if (Host.kittyPushed) return;
  ToTerminal(KittyKeysPush);
  Host.kittyPushed = true;
}

void PopKittyKeys() {
  if (!Host.kittyPushed) return;
  ToTerminal(KittyKeysPop);
  Host.kittyPushed = false;
}

void StopKeyReporting() {
  if (Host.keyReporting && Host.raw) KeyReportingBack();
  Host.keyReporting = false;
}

// The terminal goes back to whoever is outside. For good: every mode of the
// child's and ours undone. For a stop: only key reporting (the child's screen
// and modes are the terminal's again when we continue).
void GiveBackTerminal(bool forGood) {
  if (!Host.raw) return;
  if (forGood) {
    GiveBackBytes g;
    BuildGiveBack(Host.model, {Host.keyReporting, Host.kittyPushed}, g);
    ToTerminal(g.bytes, g.size);
  } else {
    if (Host.kittyPushed) ToTerminal(KittyKeysPop);
    if (Host.keyReporting || Host.model.GetModes().modifyOtherKeys > 0) ToTerminal(KeyReportingOff);
  }
  Host.kittyPushed = false;
  GiveBackOutput();
  RestoreMode(Host.in, Host.saved);
  Host.raw = false;
}

void FinishAfterSignal(int sig) {
  // the child's terminal hangs up; a termination request is passed on as it came
  if (Host.child.pid > 0 && !Host.childExited) kill(Host.child.pid, sig == SIGTERM ? SIGTERM : SIGHUP);
  // a signal while the bar is up: the screen is the child's again first
  if (Host.inPopup && !Host.terminalGone) RestoreFromModel();
  Host.keyReporting = Host.keyReporting && !Host.terminalGone;
  GiveBackTerminal();
  CloseListener(Host.listener);
  DieOf(sig);
}

void CrashCleanup() {
  if (Host.raw) {
    FlushQueuedOnce();  // what the model was fed reaches the terminal if it takes it
    GiveBackBytes g;
    BuildGiveBack(Host.model, {Host.keyReporting, Host.kittyPushed}, g);
    ssize_t ignored = write(Host.outFd >= 0 ? Host.outFd : Host.out, g.bytes, g.size);
    (void)ignored;
    if (Host.outFlagsToRestore >= 0) fcntl(Host.out, F_SETFL, Host.outFlagsToRestore);
    tcsetattr(Host.in, TCSANOW, &Host.saved);
  }
  if (Host.child.pid > 0) kill(Host.child.pid, SIGHUP);
  if (Host.listener.fd >= 0) unlink(Host.listener.path.c_str());
}

}  // namespace termhost
