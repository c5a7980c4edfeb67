#pragma once
// DOS file services over the host file system: the programs' only way to
// files. Names are DOS names (DosNames.h), used whole. Nothing here
// allocates memory.
//
// A file without any write permission bit is read-only, for every user
// (root included), as DOS's read-only attribute: opening it for writing,
// creating or storing over it fails.
//
// A DosFile is a plain record; open it with one of the Open/Create calls,
// close it with DosClose. Every call on a file that is not open fails.
// Reads and writes retry on interrupted or short transfers; a write that
// cannot be completed is reported, never taken for success. No open waits
// for a pipe's other end.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t DosBufferSize = 512;
inline constexpr unsigned char DosCtrlZ = 0x1A;   // end-of-file mark of DOS text
inline constexpr std::size_t DosAppendScanBytes = 128;  // where an append looks for it

struct DosFile {
  int handle = -1;
  bool failed = false;        // a read or a write has failed since the open
  bool sawNul = false;        // a text read has passed a NUL byte
  bool stream = false;        // a pipe or a device, no file (Linux: the open tells)
  // read-ahead for the text and byte reads; DosSeek and writes drop it.
  // The platform may lend a larger buffer than the record's own.
  bool physicalEnd = false;   // the last read hit the end of the file
  std::uint8_t pool = 0;      // which lent buffer, 0: the record's own
  std::uint32_t bufPos = 0;
  std::uint32_t bufFill = 0;
  std::uint32_t bufSize = DosBufferSize;
  unsigned char* buf = nullptr;
  long taken = 0;             // bytes the text reads have taken
  long readLimit = -1;        // DosReadLimit; -1: none
  long readTotal = 0;         // bytes read from the file so far
  // the character DosTextPeek decoded, and how many bytes it spans
  int peeked = -1;
  std::uint8_t peekedBytes = 0;
  unsigned char buffer[DosBufferSize];
  // what DosOpenAppend found, for DosUndoAppend: where the appended text
  // starts and the bytes it cut off there (the end mark and what followed)
  long appendStart = -1;
  std::uint8_t cutLength = 0;
  unsigned char cut[DosAppendScanBytes];
};

// The record as a fresh one is, on the given handle, its own read-ahead
// buffer in use: the state every open starts from on every platform.
inline void DosFileReset(DosFile& f, int handle) {
  f.handle = handle;
  f.failed = false;
  f.sawNul = false;
  f.stream = false;
  f.physicalEnd = false;
  f.pool = 0;
  f.bufPos = f.bufFill = 0;
  f.bufSize = DosBufferSize;
  f.buf = f.buffer;
  f.taken = 0;
  f.readLimit = -1;
  f.readTotal = 0;
  f.peeked = -1;
  f.peekedBytes = 0;
  f.appendStart = -1;
  f.cutLength = 0;
}

// --- opening and closing ---------------------------------------------------

// An existing file, for reading and writing, positioned at its start. A
// file that may only be read, a directory or a missing file: false.
bool DosOpenExisting(DosFile& f, std::string_view name);
// An existing regular file for reading and writing (a pipe or a device:
// false), held for this program alone until
// DosClose: a second DosOpenLocked of the same file, from any program,
// waits for it (a few seconds at most, then false with busy set); only a
// program that may write the file can hold it up. The name
// is checked to still lead to the locked file, so that a store that
// replaced the file meanwhile is seen. For read-modify-write cycles that
// must not lose each other's changes.
bool DosOpenLocked(DosFile& f, std::string_view name, bool& busy);
// An existing regular file, for reading only (exchange files that are only
// read). A directory, a pipe or a device: false.
bool DosOpenFileRead(DosFile& f, std::string_view name);
// Anything that can be read but a directory: a file, a pipe, a device
// (texts). A pipe with no writer reads as empty, never waits.
bool DosOpenRead(DosFile& f, std::string_view name);
// Creates the file for reading and writing, replacing (emptying) any file of
// that name. Not atomic: use DosStoreFile to replace a file's contents.
bool DosCreate(DosFile& f, std::string_view name);
// An existing file, for writing at its end, the way DOS appends to a text
// file: when the last 128 bytes hold a Ctrl-Z, the file is first cut off at
// the first Ctrl-Z among them, so what is written follows the text and not
// the mark. A missing file is not created: false.
bool DosOpenAppend(DosFile& f, std::string_view name);
// Puts a file opened with DosOpenAppend back as the open found it, after a
// write that failed: what was written since is cut off and the end mark, with
// what followed it, is written back.
bool DosUndoAppend(DosFile& f);
// False when the close reports an error (data may not have been written).
bool DosClose(DosFile& f);

// True when name resolves to an existing entry that is not a directory.
bool DosFileExists(std::string_view name);

// What a store may replace.
struct DosStoreRules {
  bool regularOnly = false;   // only a regular file or no file at all
  long oldSizeMax = -1;       // an existing file larger than this is kept (-1: any)
  bool textOnly = false;      // an existing file with a NUL byte in its first 64 KiB is no text: kept
};

// Replaces the whole file with the n bytes of data, atomically: written to a
// new file in the same directory, flushed to disk, then put in the old one's
// place. On failure (false) the old file is exactly as it was, and no file
// of ours is left, not even after a crash or a kill (where the file system
// can make a file without a name; elsewhere the names that killed stores
// left are removed by the next store in that folder). Interrupt signals wait
// while a step that could leave a name behind is under way (never long); a
// file size limit (SIGXFSZ) makes it fail rather than end the program. A new file gets the name as given; a replaced one
// keeps its name, permission bits and (where the user may give it) its
// owner. A symbolic link in the last component is replaced by the file.
// Unless the rules forbid it, an existing device or pipe (/dev/null,
// /dev/stdout) is not replaced but written to, interrupt signals let through
// (a stopped terminal may hold the write); false when it takes less than all
// of the data or a pipe has no reader.
bool DosStoreFile(std::string_view name, const void* data, std::size_t n, DosStoreRules rules = {});

// How DosStoreNewFile ended.
enum class DosNewFile { Created, Exists, Failed };

// Creates the file with the n bytes of data, whole or not at all, only where
// no entry of that name exists: an entry that is there, or that another
// program makes meanwhile, is left alone (Exists). The data is written to a
// new file in the same directory, flushed to disk, then given the name in a
// way that never replaces an entry. Failed leaves no file behind.
DosNewFile DosStoreNewFile(std::string_view name, const void* data, std::size_t n);
// The same for a text of whole lines, each in the platform's text form
// (DosText.h) with its line end.
DosNewFile DosStoreNewText(std::string_view name, const std::string_view* lines, std::size_t count);

// Appends text and a line end, in the platform's text form, to the existing
// regular file name as one piece: one write at the file's end, under a lock
// that other appenders of any program respect, so lines from several
// programs never mix. The Ctrl-Z rule of DosOpenAppend holds. The line is
// flushed to disk; when any of it fails the file is put back as it was and
// the answer is false. A pipe, a device or a missing file: false.
bool DosAppendTextLine(std::string_view name, std::string_view text);

// Flushes what was written to the file onto the disk. False (and f.failed)
// when the disk reports an error; a device or a pipe has nothing to flush.
bool DosSync(DosFile& f);

// --- positions and fixed-size records -------------------------------------

// Size in bytes, or -1.
long DosFileSize(DosFile& f);
// Moves to an absolute byte offset.
bool DosSeek(DosFile& f, long offset);
// Cuts (or extends) the file to size bytes; the position is not moved.
bool DosTruncate(DosFile& f, long size);
// Reads up to n bytes: returns how many were read, which is less than n only
// at the end of the file or on an error (then f.failed is set). Reading a
// record from a short file therefore fills only its first bytes.
std::size_t DosRead(DosFile& f, void* data, std::size_t n);
// Reads on through at most limit bytes, stopping at the first that is byte:
// whether there was one. A read that fails sets f.failed. On DOS the
// record's own read-ahead buffer is the block read into (nothing read ahead
// is left), so that the caller needs no block of its own on its stack.
bool DosReadHoldsByte(DosFile& f, unsigned char byte, long limit);
// Writes all n bytes or reports false (and sets f.failed).
bool DosWrite(DosFile& f, const void* data, std::size_t n);

// --- text ------------------------------------------------------------------
// Characters are read converted (DosText.h); texts in the platform's form
// are written whole with DosStoreFile of a DosTextToOutside image, or a line
// at a time with DosAppendTextLine. A text line ends at
// CR, CR LF or a bare LF in the file; a character whose glyph merely looks
// like one (a line feed written as its glyph) is an ordinary character. A
// Ctrl-Z byte marks the end of the text, as does the physical end of the
// file. A NUL byte passed on the way sets f.sawNul.

// The next character without taking it, or -1 at the end of the text.
int DosTextPeek(DosFile& f);
// Takes the next character; -1 at the end of the text.
int DosTextGet(DosFile& f);
bool DosTextAtEnd(DosFile& f);
// True when a line end is next or the text is at its end.
bool DosTextAtLineEnd(DosFile& f);
// Skips the rest of the line and its line end.
void DosTextSkipLine(DosFile& f);
// Bulk forms for long texts. A blank is a character from 0 to 32 (line ends
// included). SkipBlanks takes blanks up to the next other character, the
// end of the text or a NUL (which it takes, setting f.sawNul). WordPiece
// takes up to cap characters of the word that starts here, up to the next
// blank, into out and returns how many; 0 when the word is over.
void DosTextSkipBlanks(DosFile& f);
std::size_t DosTextWordPiece(DosFile& f, char* out, std::size_t cap);
// How many bytes of the file the text reads have taken so far.
long DosTextTaken(const DosFile& f);
// Reads stop after limit bytes of the file: a file that holds more ends
// there, with f.failed set. So an endless input (/dev/zero, a pipe that
// never ends) is read only so far.
void DosReadLimit(DosFile& f, long limit);
// Reads one line without its line end into text (at most cap characters;
// the rest of a longer line is skipped). False at the end of the text, when
// no line is left. Made of the calls above, so one body serves every platform.
inline bool DosReadLine(DosFile& f, char* text, std::size_t cap, std::size_t& len) {
  len = 0;
  if (DosTextAtEnd(f)) return false;
  while (!DosTextAtLineEnd(f)) {
    const int c = DosTextGet(f);
    if (len < cap) text[len++] = static_cast<char>(c);
  }
  DosTextSkipLine(f);
  return true;
}
// The DOS form whatever the platform: bytes as they are, no conversion.
// Writes text, then CR LF.
bool DosWriteLine(DosFile& f, std::string_view text);
// Writes text with no line end.
bool DosWriteText(DosFile& f, std::string_view text);
