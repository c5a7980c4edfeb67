#pragma once
// The user's shell on a new pseudo-terminal.
#include <sys/types.h>
#include <termios.h>

#include <string>

namespace termhost {

struct Child {
  pid_t pid = -1;
  int master = -1;  // non-blocking
};

// The program named by SHELL (else /bin/sh, also when SHELL cannot be run),
// in the current directory, on a pty with the given settings and size, its
// environment naming the resident socket.
bool SpawnShell(Child& child, const termios* mode, int rows, int cols,
                const std::string& socketPath);

// The pty's size; the child gets SIGWINCH from the kernel.
void ResizeChild(const Child& child, int rows, int cols);

}  // namespace termhost
