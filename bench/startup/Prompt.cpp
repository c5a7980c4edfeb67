/*
 * Starts a command on a fresh 80x25 pseudo-terminal, plays the terminal's part and measures how
 * long a given text takes to appear. ReadUntil collects the output and, if asked, lets Answer
 * reply to the queries found in it. TimeToPrompt uses that loop twice, first against the clock and
 * then to drain the output after typing "exit", and finally reaps the child.
 */
#include "bench/startup/Prompt.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The terminal's side: what xterm answers to the queries programs send at start-up
// (device attributes, version, modifyOtherKeys), each query answered once.
void Answer(int master, const std::string& seen, size_t& from) {
  static const struct {
    const char* query;
    const char* reply;
  } kAnswers[] = {{"\x1b[c", "\x1b[?64;1;2;6;9;15;18;21;22c"},
                  {"\x1b[>q", "\x1bP>|XTerm(379)\x1b\\"},
                  {"\x1b[?4m", "\x1b[>4;2m"}};
  size_t at = seen.find('\x1b', from);
  while (at != std::string::npos) {
    bool whole = true;
    for (const auto& a : kAnswers) {
      size_t len = std::strlen(a.query);
      // Compares only as many bytes as have arrived. If the output ends in "\x1b[", that matches
      // the start of a query, so from stays before this escape and the next call tries it again.
      if (seen.compare(at, len, a.query, 0, std::min(len, seen.size() - at)) != 0) continue;
      if (seen.size() - at < len) { whole = false; break; }  // the rest still to come
      (void)!write(master, a.reply, std::strlen(a.reply));
    }
    if (!whole) break;
    from = at + 1;
    at = seen.find('\x1b', from);
  }
  if (at == std::string::npos) from = seen.size();
}

// Reads until `text` shows (true) or the time runs out.
bool ReadUntil(int master, std::string& seen, const std::string& text, Clock::time_point limit,
               bool answer) {
  char buf[65536];
  size_t answered = 0;
  // Searches all the output so far, so a text split over two reads is found as well.
  while (seen.find(text) == std::string::npos) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count());
    if (left <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Also the normal end of the draining call: reading the master fails once the child's side is
    // closed.
    if (n <= 0) return false;
    seen.append(buf, size_t(n));
    if (answer) Answer(master, seen, answered);
  }
  return true;
}

}  // namespace

PromptRun TimeToPrompt(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& dir, const std::string& prompt, bool answer) {
  PromptRun r;
  winsize ws{25, 80, 0, 0};
  int master = -1;
  // Taken before the fork, so the result includes fork and exec.
  Clock::time_point start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return r;
  if (pid == 0) {
    // putenv keeps the pointer it is given, hence the copy that is never freed.
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  std::string seen;
  r.ok = ReadUntil(master, seen, prompt, start + std::chrono::seconds(10), answer);
  r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (r.ok) {
    (void)!write(master, "exit\r", 5);
    std::string rest;
    ReadUntil(master, rest, "\x01never", Clock::now() + std::chrono::seconds(3), answer);  // to the end
  }
  kill(pid, SIGTERM);
  int st = 0;
  // Allows about one second (100 times 10 ms) for a normal end. Once the child is reaped here, the
  // next waitpid returns -1 and not 0, so the SIGKILL branch is skipped.
  for (int i = 0; i < 100 && waitpid(pid, &st, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, &st, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
  }
  close(master);
  return r;
}
