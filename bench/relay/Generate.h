#pragma once
// The benchmark's input files, made once and kept in the build folder.
#include <string>

enum class Content { Plain, Mixed };

// Path of a file of about `megabytes` MB of the given content, written if it
// is not there yet (deterministic: the same bytes every time).
//   Plain: printable ASCII lines of words and numbers.
//   Mixed: the same with SGR colours (16, 256 and RGB forms, bold,
//          underline, reverse, resets) and UTF-8 (Latin accents, box
//          drawing, CJK wide characters, combining marks).
std::string InputFile(const std::string& dir, Content kind, int megabytes);

const char* ContentName(Content kind);
