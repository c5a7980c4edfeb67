#pragma once
// The outer terminal: raw mode, sizes, colours, and writes that finish.
#include <sys/ioctl.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace termhost {

// Writes everything, retrying on EINTR, EAGAIN (waiting for the descriptor)
// and short writes; false when the descriptor is gone.
bool WriteAll(int fd, const char* bytes, std::size_t n);
inline bool WriteAll(int fd, const std::string& s) { return WriteAll(fd, s.data(), s.size()); }

// Reads what is there, retrying on EINTR; 0 at end of file (EIO counts as
// end of file, as a pty master reports it), -1 when nothing is ready.
long ReadSome(int fd, char* buf, std::size_t n);

// Raw mode for the relay; the settings before it go into saved.
bool MakeRaw(int fd, termios& saved);
// Raw mode made from the given settings (again, after someone changed it).
bool ApplyRaw(int fd, const termios& from);
void RestoreMode(int fd, const termios& saved);

bool WindowSize(int fd, int& rows, int& cols);

std::int64_t NowMs();

// Whether the terminal shows colours: not with NO_COLOR set, not on a dumb
// terminal, nor on one whose terminfo entry has no colours.
bool TerminalHasColours();

// The number of colours terminfo gives for the terminal type; -1 when no
// entry is found. Reads the compiled entry directly.
int TerminfoColours(const std::string& term);

}  // namespace termhost
