#pragma once
// While the bar is up, relative file names (the output file typed at F5)
// are resolved in the current folder of the program in the foreground of the
// pseudo-terminal, as DOS resolved them in the current directory of the
// moment; where that folder cannot be seen, in our own. Only a program that
// runs as our own user lends us its folder: root must not follow another
// user's links. The folder is held open and names resolve through it, never
// through the text of its link (a removed folder is no folder).

namespace termhost {

// The current folder of the foreground process group's leader on the terminal
// whose master side is fd, opened (close it); -1 when there is none, when it
// runs as another user, cannot be entered or has been removed.
int OpenForegroundFolder(int master);

// Relative names from now on resolve in that folder (our own when none).
void FollowForegroundFolder(int master);
// Back to our own folder.
void ForgetForegroundFolder();

}  // namespace termhost
