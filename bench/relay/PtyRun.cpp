#include "bench/relay/PtyRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Exit status 126 means the folder could not be entered and 127 that the program could not be
// started; both leave PtyResult::ok false.
[[noreturn]] void ExecChild(const PtyCommand& cmd) {
  for (const std::string& e : cmd.env) {
    // putenv keeps the pointer it is given, hence the strdup in the other branch; unsetenv needs
    // only the name after the dash.
    if (e[0] == '-') unsetenv(e.c_str() + 1);
    else putenv(strdup(e.c_str()));
  }
  if (!cmd.dir.empty() && chdir(cmd.dir.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  for (const std::string& a : cmd.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// How far into the output the terminal looks for queries and the output's start.
constexpr size_t LookBytes = 64 * 1024;

// What xterm answers to the queries programs send at their start: device
// attributes (primary and secondary), version, modifyOtherKeys.
void Answer(int master, const std::string& seen, size_t& from) {
  static const struct {
    const char* query;
    const char* reply;
  } kAnswers[] = {{"\x1b[c", "\x1b[?64;1;2;6;9;15;18;21;22c"},
                  {"\x1b[0c", "\x1b[?64;1;2;6;9;15;18;21;22c"},
                  {"\x1b[>c", "\x1b[>41;379;0c"},
                  {"\x1b[>0c", "\x1b[>41;379;0c"},
                  {"\x1b[>q", "\x1bP>|XTerm(379)\x1b\\"},
                  {"\x1b[>0q", "\x1bP>|XTerm(379)\x1b\\"},
                  {"\x1b[?4m", "\x1b[>4;0m"}};
  for (size_t at = seen.find('\x1b', from); at != std::string::npos; at = seen.find('\x1b', at + 1)) {
    if (seen.size() - at < 5) {  // a query may be cut off here: looked at again
      from = at;
      return;
    }
    for (const auto& a : kAnswers)
      if (seen.compare(at, std::strlen(a.query), a.query) == 0)
        (void)!write(master, a.reply, std::strlen(a.reply));
  }
  from = seen.size();
}

}  // namespace

long ProcPeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double ProcCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name sits in parentheses and may itself hold spaces or parentheses, so fields are
  // counted from the last one.
  size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // fields after the name: state(3) ... utime(14) stime(15)
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // The kernel counts in clock ticks: at 100 a second, 150 user and 50 system ticks give 2.0
  // seconds.
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

PtyResult RunOnPty(const PtyCommand& cmd) {
  PtyResult r;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cmd.cols);
  ws.ws_row = static_cast<unsigned short>(cmd.rows);
  int master = -1;
  Clock::time_point start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return r;
  if (pid == 0) ExecChild(cmd);

  static char buf[1 << 16];
  std::string look;  // the first LookBytes of the output
  size_t answered = 0;
  Clock::time_point lastSample = start;
  bool childDone = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    int n = poll(&p, 1, 100);
    Clock::time_point now = Clock::now();
    if (now - lastSample > std::chrono::milliseconds(50)) {
      lastSample = now;
      long kb = ProcPeakKb(pid);
      if (kb > r.peakKb) r.peakKb = kb;
    }
    if (std::chrono::duration<double>(now - start).count() > cmd.timeLimit) {
      kill(pid, SIGKILL);
      break;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // no output: the command may have ended while a descendant keeps the
      // pty open (a daemon); its exit is the end then
      int st = 0;
      rusage ru{};
      if (wait4(pid, &st, WNOHANG, &ru) == pid) { childDone = true; r.status = st; r.usage = ru; break; }
      continue;
    }
    ssize_t got = read(master, buf, sizeof buf);
    if (got > 0) {
      if (r.head.size() < 512) r.head.append(buf, std::min<size_t>(size_t(got), 512 - r.head.size()));
      if (look.size() < LookBytes) {
        look.append(buf, std::min<size_t>(size_t(got), LookBytes - look.size()));
        if (cmd.answer) Answer(master, look, answered);
        if (r.firstSeconds < 0 && !cmd.firstBytes.empty() && look.find(cmd.firstBytes) != std::string::npos)
          r.firstSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      }
      r.bytes += got;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;  // EIO: every holder of the slave side has closed it
  }
  if (!childDone) {
    int st = 0;
    rusage ru{};
    if (wait4(pid, &st, 0, &ru) == pid) { r.status = st; r.usage = ru; }
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(master);
  r.ok = WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
  return r;
}
