// Text reading: characters decoded at the edge (DosText.h), line ends and
// the end mark seen as the bytes they are, bulk scans for long texts.
#include "platform/dos/DosFile.h"

#include <cstring>

#include "platform/dos/posix/DosFileShared.h"
#include "platform/dos/DosText.h"

using namespace dosfile;

namespace {

// The UTF-8 byte-order mark that editors of other systems put first.
constexpr unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// Passes the mark at the start of a text: it is no character of it.
void SkipByteOrderMark(DosFile& f) {
  if (!Fill(f, sizeof ByteOrderMark) || f.bufFill - f.bufPos < sizeof ByteOrderMark ||
      std::memcmp(f.buf + f.bufPos, ByteOrderMark, sizeof ByteOrderMark) != 0)
    return;
  f.bufPos += sizeof ByteOrderMark;
  f.taken += sizeof ByteOrderMark;
}

}  // namespace

int DosTextPeek(DosFile& f) {
  if (f.peekedBytes) return f.peeked;
  if (f.bufPos >= f.bufFill && !Fill(f)) return -1;
  if (f.taken == 0 && f.buf[f.bufPos] == ByteOrderMark[0]) {
    SkipByteOrderMark(f);
    if (f.bufPos >= f.bufFill && !Fill(f)) return -1;
  }
  const unsigned char b = f.buf[f.bufPos];
  std::uint8_t ch = b;
  std::size_t took = 1;
  if (b == DosCtrlZ) return -1;
  if (b >= 0x80) {
    Fill(f, 4);
    took = DosTextDecode(f.buf + f.bufPos, f.bufFill - f.bufPos, true, ch);
  }
  f.peeked = ch;
  f.peekedBytes = static_cast<std::uint8_t>(took);
  return ch;
}

int DosTextGet(DosFile& f) {
  const int c = DosTextPeek(f);
  if (c < 0) return c;
  if (c == 0 && f.peekedBytes == 1) f.sawNul = true;
  f.bufPos += f.peekedBytes;
  f.taken += f.peekedBytes;
  f.peekedBytes = 0;
  return c;
}

bool DosTextAtEnd(DosFile& f) { return DosTextPeek(f) < 0; }

bool DosTextAtLineEnd(DosFile& f) {
  const int c = DosTextPeek(f);
  return c < 0 || (f.peekedBytes == 1 && IsLineEndByte(static_cast<unsigned char>(c)));
}

void DosTextSkipLine(DosFile& f) {
  // Line ends and the end mark are single bytes that no UTF-8 sequence
  // holds, so the rest of a line is passed over without decoding it.
  f.peekedBytes = 0;
  while (Fill(f)) {
    const unsigned char* p = f.buf + f.bufPos;
    const unsigned char* end = f.buf + f.bufFill;
    const unsigned char* q = p;
    bool stop = false;
    // eight bytes at a time while none of them is below 32
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    while (end - q >= 8) {
      std::uint64_t x;
      std::memcpy(&x, q, 8);
      if (((x - Ones * 0x20) & ~x & (Ones * 0x80)) != 0) break;
      q += 8;
    }
    for (; q < end; ++q) {
      if (*q >= 0x20) continue;
      if (*q == 0) f.sawNul = true;
      if (IsLineEndByte(*q) || *q == DosCtrlZ) {
        stop = true;
        break;
      }
    }
    f.bufPos += static_cast<std::uint32_t>(q - p);
    f.taken += q - p;
    if (stop) break;
  }
  // the line end: CR, LF or CR LF (a Ctrl-Z or the end stays)
  if (!Fill(f, 2) || f.buf[f.bufPos] == DosCtrlZ) return;
  const bool cr = f.buf[f.bufPos] == '\r';
  std::uint32_t n = 1;
  if (cr && f.bufPos + 1 < f.bufFill && f.buf[f.bufPos + 1] == '\n') n = 2;
  f.bufPos += n;
  f.taken += n;
}

void DosTextSkipBlanks(DosFile& f) {
  for (;;) {
    if (f.peekedBytes == 1) f.peekedBytes = 0;  // an ASCII character: the buffer says the same
    if (!f.peekedBytes) {  // blank ASCII bytes straight from the buffer
      while (f.bufPos < f.bufFill && f.buf[f.bufPos] <= ' ' && f.buf[f.bufPos] != 0 &&
             f.buf[f.bufPos] != DosCtrlZ) {
        ++f.bufPos;
        ++f.taken;
      }
      if (f.bufPos < f.bufFill && f.buf[f.bufPos] > ' ' && f.buf[f.bufPos] < 0x80) return;  // a word starts
    }
    const int c = DosTextPeek(f);
    if (c < 0 || c > ' ') return;
    DosTextGet(f);
    if (f.sawNul) return;
  }
}

std::size_t DosTextWordPiece(DosFile& f, char* out, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap) {
    if (f.peekedBytes == 1) f.peekedBytes = 0;  // an ASCII character: the buffer says the same
    if (!f.peekedBytes) {  // ASCII word bytes straight from the buffer
      while (n < cap && f.bufPos < f.bufFill && f.buf[f.bufPos] > ' ' && f.buf[f.bufPos] < 0x80) {
        out[n++] = static_cast<char>(f.buf[f.bufPos++]);
        ++f.taken;
      }
      if (n == cap) break;
      if (f.bufPos < f.bufFill && f.buf[f.bufPos] <= ' ') break;  // a blank ends the word
    }
    const int c = DosTextPeek(f);
    if (c <= ' ') break;  // the end (-1) or a blank
    out[n++] = static_cast<char>(DosTextGet(f));
  }
  return n;
}

long DosTextTaken(const DosFile& f) { return f.taken; }

void DosReadLimit(DosFile& f, long limit) { f.readLimit = limit; }

