// Runs a check in a child process with a time limit, so that a call that
// hangs (or dies) fails the test instead of stopping the suite.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

inline constexpr int TimedOut = -1, Died = -2;

// fn's result (0..255) as the child's exit code; TimedOut or Died otherwise.
inline int InChild(int limitMs, const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn() & 0xFF);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int st = 0;
  while (waitpid(pid, &st, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return TimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : Died;
}

}  // namespace testing_support
