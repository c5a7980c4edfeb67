#pragma once
// Runs the built build/numtrap in the current directory, the way a user
// starts it from a shell but without a terminal: stdin from /dev/null,
// stdout and stderr into pipes of their own. The environment holds only what a login gives, with
// HOME and the runtime folders inside the test's directory, so that a copy
// resident elsewhere for the same user is not found.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct NumtrapRun {
  std::string out, err;
  int status = -1;  // as waitpid gives it; -1 when the run did not end in time
  // The exit status, -1 when it did not end by itself.
  int Exit() const { return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

inline NumtrapRun RunNumtrap(const std::vector<std::string>& args,
                             std::chrono::seconds limit = std::chrono::seconds(20)) {
  NumtrapRun run;
  std::string program = std::string(NUMTRAP_BUILD_DIR) + "/numtrap";
  std::string cwd = std::filesystem::current_path();
  std::filesystem::create_directories(cwd + "/.run");
  std::filesystem::permissions(cwd + "/.run", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + cwd + "/.run",
                                  "XDG_RUNTIME_DIR=" + cwd + "/.run", "TMPDIR=" + cwd + "/.run",
                                  "LANG=C"};
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int outFds[2], errFds[2];
  if (pipe2(outFds, O_CLOEXEC) != 0) return run;
  if (pipe2(errFds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errFds[1], 2);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outFds[1]);
  close(errFds[1]);
  if (rc != 0) {
    close(outFds[0]);
    close(errFds[0]);
    return run;
  }
  // Read until the program closes both, within the time limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buf[4096];
  pollfd p[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  while (p[0].fd >= 0 || p[1].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (poll(p, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(p[i].fd);
        p[i].fd = -1;
      }
    }
  }
  for (const pollfd& q : p)
    if (q.fd >= 0) close(q.fd);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.status = status;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    poll(nullptr, 0, 10);
  }
  return run;
}
