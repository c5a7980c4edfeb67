/*
 * Runs a program under ptrace on a fresh pseudo-terminal and counts its system calls until the
 * prompt shows: all of them, those before the first fork, the reads of two data files and the
 * terminal writes that draw the banner. TraceLoad alternates between draining the terminal and
 * handling the next stop of the program, without blocking on either. Arguments are taken from the
 * x86-64 registers at a call's entry, with Peek fetching the buffers and FdPath naming the
 * descriptors. Only the started process is followed, not its children.
 */
#include "bench/startup/Trace.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string FdPath(pid_t pid, long fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/%d/fd/%ld", int(pid), fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, size_t(n)) : "";
}

// The size test comes first because the subtraction would wrap for a string shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The bytes a write is about to send (at most `max`).
std::string Peek(pid_t pid, unsigned long long addr, unsigned long long len, size_t max) {
  // Shrinks to what was really copied, so a failed read gives an empty string.
  std::string out(std::min<size_t>(size_t(len), max), '\0');
  iovec local{out.data(), out.size()}, remote{reinterpret_cast<void*>(addr), out.size()};
  ssize_t n = process_vm_readv(pid, &local, 1, &remote, 1, 0);
  out.resize(n > 0 ? size_t(n) : 0);
  return out;
}

// Runs in the child and needs a usable dir and a path in argv[0], as execv doesn't search PATH.
[[noreturn]] void ExecTraced(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                             const std::string& dir) {
  for (const std::string& e : env) putenv(strdup(e.c_str()));
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  // Stops here so that the parent can set its options before exec; the set-up above is therefore
  // not counted.
  raise(SIGSTOP);
  execv(args[0], args.data());
  _exit(127);
}

}  // namespace

LoadTrace TraceLoad(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& dir, const std::string& prompt) {
  LoadTrace t;
  winsize ws{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) { t.note = "no pty"; return t; }
  if (pid == 0) ExecTraced(argv, env, dir);
  int st = 0;
  waitpid(pid, &st, 0);  // the SIGSTOP before exec
  // TRACESYSGOOD marks system call stops with bit 0x80, which tells them from real signals below;
  // EXITKILL ends the program if the benchmark dies.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);

  const std::string bannerFirst = "\xe2\x95\x94", bannerLast = "activate.";
  const std::string city = "/NUMTRAP.DAT", local = "/" + argv.back();
  std::string seen;
  bool inSyscall = false, inBanner = false, bannerDone = false;
  int writes = 0, calls = 0;
  bool forked = false;
  t.cityReads = t.localReads = 0;
  Clock::time_point start = Clock::now();
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // Drained on every turn, since a program blocked on a full terminal would never reach its
    // prompt.
    if (poll(&p, 1, 0) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, size_t(n));
    }
    if (seen.find(prompt) != std::string::npos) {
      // The prompt alone isn't enough: ok also needs the whole banner to have been written before
      // it.
      t.ok = bannerDone;
      t.callsToPrompt = calls;
      break;
    }
    if (Clock::now() - start > std::chrono::seconds(10)) { t.note = "no prompt within 10 s"; break; }
    pid_t w = waitpid(pid, &st, WNOHANG | __WALL);
    if (w == 0) { usleep(50); continue; }
    if (w < 0 || WIFEXITED(st) || WIFSIGNALED(st)) { t.note = "numtrap ended"; break; }
    int sig = WSTOPSIG(st);
    if (sig != (SIGTRAP | 0x80)) {  // a signal for the program itself: passed on
      // A plain SIGTRAP, such as the one after exec, comes from tracing and is swallowed; other
      // signals are delivered.
      ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(long(sig == SIGTRAP ? 0 : sig)));
      continue;
    }
    // Entry and exit look the same to the tracer and simply alternate, so every such stop must
    // flip this flag exactly once.
    inSyscall = !inSyscall;
    if (inSyscall) {
      user_regs_struct r{};
      ptrace(PTRACE_GETREGS, pid, nullptr, &r);
      // orig_rax keeps the call's number; rax is used for the result.
      long nr = long(r.orig_rax);
      ++calls;
      if (!forked && (nr == SYS_clone || nr == SYS_fork || nr == SYS_vfork || nr == SYS_clone3)) {
        forked = true;
        // Leaves out the fork itself: if it is the 41st call, 40 is stored.
        t.callsBeforeFork = calls - 1;
      }
      if (nr == SYS_write || nr == SYS_writev) {
        std::string path = FdPath(pid, long(r.rdi));
        if (path.rfind("/dev/pts/", 0) == 0 && !bannerDone) {
          std::string data;
          if (nr == SYS_write) {
            data = Peek(pid, r.rsi, r.rdx, 1 << 16);
          } else {
            // Fetches the array of iovecs first, eight at most, and then the data each one points
            // to.
            std::string vecs = Peek(pid, r.rsi, r.rdx * sizeof(iovec), 8 * sizeof(iovec));
            for (size_t at = 0; at + sizeof(iovec) <= vecs.size(); at += sizeof(iovec)) {
              iovec v;
              std::memcpy(&v, vecs.data() + at, sizeof v);
              data += Peek(pid, reinterpret_cast<unsigned long long>(v.iov_base), v.iov_len, 1 << 16);
            }
          }
          // Counts from the write holding the first marker to the one holding the last, both
          // included, so a banner sent in one write gives 1. Each marker must lie within a single
          // write to be noticed.
          if (data.find(bannerFirst) != std::string::npos) inBanner = true;
          if (inBanner) ++writes;
          if (inBanner && data.find(bannerLast) != std::string::npos) bannerDone = true;
        }
      } else if (nr == SYS_read || nr == SYS_pread64 || nr == SYS_readv) {
        std::string path = FdPath(pid, long(r.rdi));
        // Counted at entry, so the final read that only finds the end of the file counts too.
        if (EndsWith(path, city)) ++t.cityReads;
        else if (argv.size() > 3 && EndsWith(path, local)) ++t.localReads;
      }
    }
    ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  }
  // -1 keeps an unfinished banner apart from a real count.
  t.bannerWrites = bannerDone ? writes : -1;
  if (!bannerDone && t.note.empty()) t.note = "no banner seen";
  kill(pid, SIGKILL);
  ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
  waitpid(pid, &st, __WALL);
  close(master);
  return t;
}
