#pragma once
// The console (standard output) and the end of a program.
// Lines end in "\n"; bytes are written as they are, without a character set
// conversion. Output is not buffered, so it keeps its order with anything
// else written to the terminal. A console that has gone away (a closed pipe)
// does not stop the program: the output is dropped.
#include <string_view>

void DosConsoleWrite(std::string_view text);
// Writes text and ends the line.
void DosConsoleWriteLine(std::string_view text = {});
// Integer in decimal, a leading '-' when negative, no padding.
void DosConsoleWriteInt(long value);

// Ends the program with the exit code.
[[noreturn]] void DosExit(int code);
