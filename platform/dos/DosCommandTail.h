#pragma once
// The program's parameters. On Linux each argument is one parameter, as the
// shell passed it (a name with blanks stays one name). On DOS the command
// tail is split at every character from 0 to 32, with no quoting: "a  b" is
// two parameters and blanks alone are none. Parameters are the platform's
// own bytes (DosText.h turns them into characters); they are views into the
// caller's strings: nothing is copied and there is no limit on their number
// or length.
#include <string_view>

// From main's argc/argv, one parameter per argument; argv[0] is the
// program's name. The strings must live as long as the parameters are used
// (main's do).
void DosSetArguments(int argc, const char* const* argv);
// From main's argc/argv the DOS way: joined by blanks and split again.
void DosSetCommandLine(int argc, const char* const* argv);
// The tail as one string, as DOS stores it, split as DOS splits it.
void DosSetCommandTail(std::string_view tail);

// Number of parameters.
int DosParamCount();
// Parameter i, counted from 1; 0 gives the program name; empty outside.
// Walking the parameters in order costs one pass over the tail.
std::string_view DosParamStr(int i);
