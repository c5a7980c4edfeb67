#pragma once
// Text at the edges of the programs. Inside, text is code page 437, one byte
// per character, whatever the platform. Outside, each platform has its own
// form: on Linux UTF-8 with LF line ends; on DOS the bytes as they are, with
// CR LF. The console, the text files and the command-line arguments are
// converted here, and only here.
//
// Linux, reading: UTF-8 sequences become their code page 437 character, '?'
// where it has none; bytes that are not valid UTF-8 are taken as code page
// 437 bytes, so texts made on DOS still read. Writing: every character
// becomes its glyph's UTF-8 form, the characters 0 to 31 and 127 too (as a
// PC shows them on its screen), so no control byte or escape sequence from
// data reaches a terminal or breaks a line; line ends are written by the
// writer alone.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Outside bytes one character takes at most (the platform's build says:
// 3 for UTF-8, 1 on DOS), and a line end.
inline constexpr std::size_t DosTextBytesMax = NUMTRAP_TEXT_BYTES_MAX;
inline constexpr std::size_t DosLineEndBytesMax = 2;

// The characters of a native string (a command-line argument, a file name
// as the system spells it), at most cap of them; returns how many.
std::size_t DosTextFromNative(std::string_view native, char* out, std::size_t cap);

// The outside form of text, followed by a line end when lineEnd is set.
// out must hold text.size() * DosTextBytesMax + DosLineEndBytesMax bytes.
// Returns the number of bytes.
std::size_t DosTextToOutside(std::string_view text, bool lineEnd, char* out);

// One character from outside bytes p[0..n): its code page 437 byte goes to
// ch and the bytes it took are returned (1 to 4). When the bytes end inside
// what may be a longer character and more may follow (complete is false),
// 0 is returned: the caller brings more bytes first.
std::size_t DosTextDecode(const unsigned char* p, std::size_t n, bool complete, std::uint8_t& ch);
