#include "bench/hotkey/Session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The terminal answers the start-up queries as xterm does (numtrap sends them
// in one write, early on).
void AnswerQueries(Session& s, const std::string_view out) {
  static const struct {
    std::string_view query, reply;
  } kAnswers[] = {{"\x1b[?4m", "\x1b[>4;0m"},
                  {"\x1b[>q", "\x1bP>|XTerm(379)\x1b\\"},
                  {"\x1b[c", "\x1b[?64;1;2;6;9;15;18;21;22c"}};
  for (const auto& a : kAnswers)
    if (out.find(a.query) != std::string_view::npos) (void)!write(s.master, a.reply.data(), a.reply.size());
}

// One poll and read; false when the session has ended.
bool Pump(Session& s, int timeoutMs) {
  pollfd p{s.master, POLLIN, 0};
  int n = poll(&p, 1, timeoutMs);
  if (n < 0) return errno == EINTR;
  if (n == 0) return true;
  static char buf[1 << 16];
  ssize_t got = read(s.master, buf, sizeof buf);
  if (got <= 0) return got < 0 && errno == EINTR;
  s.lastByte = Clock::now();
  if (s.total < (1 << 16)) AnswerQueries(s, std::string_view(buf, size_t(got)));
  s.total += got;
  s.seen.append(buf, size_t(got));
  if (s.seen.size() > (1u << 20)) s.seen.erase(0, s.seen.size() - 4096);  // floods
  return true;
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

bool StartSession(Session& s, const std::vector<std::string>& argv,
                  const std::vector<std::string>& env, const std::string& dir, int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  s.pid = forkpty(&s.master, nullptr, nullptr, &ws);
  if (s.pid < 0) return false;
  if (s.pid == 0) {
    for (const std::string& e : env) {
      // "-TMUX" removes TMUX from the environment. putenv keeps the pointer it is given, hence the
      // strdup.
      if (e[0] == '-') unsetenv(e.c_str() + 1);
      else putenv(strdup(e.c_str()));
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return true;
}

void SendKeys(Session& s, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(s.master, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

void Mark(Session& s) { s.seen.clear(); }

bool WaitFor(Session& s, const std::string& text, double limitSeconds) {
  Clock::time_point start = Clock::now();
  while (s.seen.find(text) == std::string::npos) {
    if (Since(start) > limitSeconds || !Pump(s, 10)) return false;
  }
  return true;
}

bool WaitQuiet(Session& s, int quietMs, double limitSeconds) {
  Clock::time_point start = Clock::now();
  for (;;) {
    Clock::time_point before = s.lastByte;
    if (!Pump(s, quietMs)) return false;
    // A signal can end the poll early, so an unchanged stamp alone does not prove quiet; the clock
    // must agree.
    if (s.lastByte == before &&
        Clock::now() - s.lastByte >= std::chrono::milliseconds(quietMs)) return true;
    if (Since(start) > limitSeconds) return false;
  }
}

bool WaitBytes(Session& s, long long bytes, double limitSeconds) {
  Clock::time_point start = Clock::now();
  // The goal uses the running total, which neither Mark nor the cut in Pump lowers.
  long long goal = s.total + bytes;
  while (s.total < goal) {
    if (Since(start) > limitSeconds || !Pump(s, 10)) return false;
  }
  return true;
}

void EndSession(Session& s) {
  if (s.pid <= 0) return;
  kill(s.pid, SIGTERM);
  Clock::time_point start = Clock::now();
  int st;
  while (waitpid(s.pid, &st, WNOHANG) == 0) {
    Pump(s, 10);  // keep draining so that the host can write its goodbye
    // SIGKILL cannot be caught, so the blocking wait after it comes back and leaves no zombie.
    if (Since(start) > 3) { kill(s.pid, SIGKILL); waitpid(s.pid, &st, 0); break; }
  }
  close(s.master);
  // Makes a second call return at once.
  s.pid = -1;
}
