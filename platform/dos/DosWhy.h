#pragma once
// Why a file could not be used, told after the message that reports it.
// On Linux one line on the error stream, "program: NAME: reason", as Linux
// programs give it; on DOS nothing: its messages stand as they are.
#include <string_view>

// The reason of the last file call that failed (opens, stores, full names,
// reads): the system's error, or what the platform found (a folder, a pipe,
// a file it would not replace). name as the system spells it.
void DosSayWhy(std::string_view name);
// A reason the program found itself ("holds a NUL byte: no text").
void DosSayWhy(std::string_view name, std::string_view reason);
