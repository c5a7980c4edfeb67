#pragma once
// While the bar is up, relative file names (the output file typed at F5)
// are resolved in the current folder of the program in the foreground of the
// pseudo-terminal, as DOS resolved them in the current directory of the
// moment; where that folder cannot be seen, in our own.
#include <string>

namespace termhost {

// "/proc/PID/cwd" of the foreground process group's leader on the terminal
// whose master side is fd; empty when there is none or it cannot be entered.
std::string ForegroundFolder(int master);

// Relative names from now on resolve in ForegroundFolder(master).
void FollowForegroundFolder(int master);
// Back to our own folder.
void ForgetForegroundFolder();

}  // namespace termhost
