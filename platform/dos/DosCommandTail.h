#pragma once
// The command tail, as DOS hands it to a program: the arguments joined by
// blanks and split again at every character from 0 to 32, with no quoting.
// So "a  b" given as one argument is two parameters, and an argument of
// blanks alone is none. The parameters are views into the caller's strings:
// nothing is copied and there is no limit on their number or length.
#include <string_view>

// From main's argc/argv; argv[0] is the program's name. The strings must
// live as long as the parameters are used (main's do).
void DosSetCommandLine(int argc, const char* const* argv);
// For tests: the tail as one string, as DOS would store it.
void DosSetCommandTail(std::string_view tail);

// Number of parameters.
int DosParamCount();
// Parameter i, counted from 1; 0 gives the program name; empty outside.
// Walking the parameters in order costs one pass over the tail.
std::string_view DosParamStr(int i);
