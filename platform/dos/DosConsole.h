#pragma once
// The console and the end of a program.
//
// Text is code page 437 (DosText.h says how each platform shows it; on Linux
// the characters 0 to 31 and 127 appear as their glyphs, never as control
// bytes). Lines end through DosConsoleWriteLine alone.
//
// Two streams: ordinary output, and the error stream for error messages and
// for a usage text shown because the arguments were wrong. On Linux the
// error stream is standard error; on DOS both are the console (standard
// output), where DOS programs write their messages.
//
// Output is written at once unless DosConsoleBuffered was called; a console
// that has gone away (a closed pipe) does not stop the program: the output
// is dropped. Ordinary output lost any other way (a full disk) turns the
// status 0 of DosExit into 1, with a line on the error stream.
#include <string_view>

void DosConsoleWrite(std::string_view text);
// Writes text and ends the line.
void DosConsoleWriteLine(std::string_view text = {});
// Integer in decimal, a leading '-' when negative, no padding.
void DosConsoleWriteInt(long value);

void DosConsoleWriteError(std::string_view text);
void DosConsoleWriteErrorLine(std::string_view text = {});

// From now on ordinary output is collected (64 KiB on Linux) and written
// when the buffer is full, before anything goes to the error stream, at
// DosConsoleFlush and at DosExit. For programs that write much and own the
// terminal alone while they run.
void DosConsoleBuffered();
void DosConsoleFlush();

// Ends the program with the exit status (0 done, 1 error, 2 usage); output
// still held is written first.
[[noreturn]] void DosExit(int code);
