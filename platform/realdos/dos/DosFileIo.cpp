// Positions, records and text lines through DOS handles.
#include "platform/dos/DosFile.h"
#include "platform/realdos/dos/Dos.h"

using namespace realdos;

namespace {

constexpr std::uint16_t MaxTransfer = 0x8000;
constexpr std::uint8_t FromStart = 0, FromHere = 1, FromEnd = 2;

std::uint16_t H(const DosFile& f) { return std::uint16_t(f.handle); }

// Gives back what the text reads fetched ahead, before a seek or a write.
bool DropReadAhead(DosFile& f) {
  const long ahead = long(f.bufFill) - long(f.bufPos);
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  long at = 0;
  return ahead == 0 || DosSeekHandle(H(f), FromHere, -ahead, at);
}

// What a read may still take under DosReadLimit; at the limit a file that
// holds more is a failed read.
std::uint16_t Allowed(DosFile& f, std::size_t want) {
  if (f.readLimit < 0) return std::uint16_t(want);
  const long left = f.readLimit - f.readTotal;
  if (left > 0) return std::uint16_t(long(want) < left ? want : std::size_t(left));
  unsigned char probe;
  std::uint16_t got = 0;
  if (want > 0 && DosReadHandle(H(f), &probe, 1, got) && got == 1) f.failed = true;
  return 0;
}

bool Fill(DosFile& f) {
  if (f.handle < 0) return false;
  if (f.bufPos < f.bufFill) return true;
  if (f.physicalEnd) return false;
  std::uint16_t got = 0;
  const std::uint16_t want = Allowed(f, DosBufferSize);
  if (want > 0 && !DosReadHandle(H(f), f.buffer, want, got)) f.failed = true;
  f.readTotal += got;
  f.bufPos = 0;
  f.bufFill = got;
  if (got == 0) f.physicalEnd = true;
  return got > 0;
}

}  // namespace

bool DosSync(DosFile& f) {
  if (f.handle < 0) return false;
  if (DosIsDevice(H(f)) || DosCommitHandle(H(f))) return true;
  f.failed = true;
  return false;
}

long DosFileSize(DosFile& f) {
  if (f.handle < 0) return -1;
  long here = 0, size = 0;
  if (!DosSeekHandle(H(f), FromHere, 0, here) || !DosSeekHandle(H(f), FromEnd, 0, size) ||
      !DosSeekHandle(H(f), FromStart, here, here))
    return -1;
  return size;
}

bool DosSeek(DosFile& f, long offset) {
  if (f.handle < 0 || offset < 0) return false;
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  long at = 0;
  return DosSeekHandle(H(f), FromStart, offset, at);
}

// DOS cuts a file where a write of no bytes happens.
bool DosTruncate(DosFile& f, long size) {
  if (f.handle < 0 || size < 0 || !DropReadAhead(f)) return false;
  long here = 0, at = 0;
  std::uint16_t put = 0;
  return DosSeekHandle(H(f), FromHere, 0, here) && DosSeekHandle(H(f), FromStart, size, at) &&
         DosWriteHandle(H(f), nullptr, 0, put) && DosSeekHandle(H(f), FromStart, here, at);
}

std::size_t DosRead(DosFile& f, void* data, std::size_t n) {
  if (f.handle < 0) return 0;
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < n && f.bufPos < f.bufFill) out[done++] = f.buffer[f.bufPos++];
  while (done < n) {
    const std::uint16_t want = Allowed(f, n - done < MaxTransfer ? n - done : MaxTransfer);
    std::uint16_t got = 0;
    if (want > 0 && !DosReadHandle(H(f), out + done, want, got)) f.failed = true;
    f.readTotal += got;
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool DosReadHoldsByte(DosFile& f, unsigned char byte, long limit) {
  for (long seen = 0; seen < limit;) {
    const std::size_t want = limit - seen < long(DosBufferSize) ? std::size_t(limit - seen) : DosBufferSize;
    // what was read ahead first, moved to the front: the block is the buffer
    const std::size_t n = DosRead(f, f.buffer, want);
    for (std::size_t i = 0; i < n; ++i)
      if (f.buffer[i] == byte) return true;
    if (n < want) return false;
    seen += long(n);
  }
  return false;
}

bool realdos::DosWriteAllHandle(std::uint16_t handle, const void* data, std::size_t n) {
  auto* in = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < n) {
    const std::size_t want = n - done < MaxTransfer ? n - done : MaxTransfer;
    std::uint16_t put = 0;
    // a short write is a full disk
    if (!DosWriteHandle(handle, in + done, std::uint16_t(want), put) || put != want) return false;
    done += put;
  }
  return true;
}

bool DosWrite(DosFile& f, const void* data, std::size_t n) {
  if (f.handle < 0) return false;
  if (!DropReadAhead(f)) {
    f.failed = true;
    return false;
  }
  if (DosWriteAllHandle(H(f), data, n)) return true;
  f.failed = true;
  return false;
}

// On DOS a text's bytes are its characters: no conversion.
int DosTextPeek(DosFile& f) {
  if (!Fill(f)) return -1;
  const unsigned char c = f.buffer[f.bufPos];
  return c == DosCtrlZ ? -1 : c;
}

int DosTextGet(DosFile& f) {
  const int c = DosTextPeek(f);
  if (c == 0) f.sawNul = true;
  if (c >= 0) {
    ++f.bufPos;
    ++f.taken;
  }
  return c;
}

long DosTextTaken(const DosFile& f) { return f.taken; }

bool DosTextAtEnd(DosFile& f) { return DosTextPeek(f) < 0; }

bool DosTextAtLineEnd(DosFile& f) {
  const int c = DosTextPeek(f);
  return c < 0 || c == '\r' || c == '\n';
}

void DosTextSkipLine(DosFile& f) {
  while (!DosTextAtLineEnd(f)) DosTextGet(f);
  if (DosTextGet(f) == '\r' && DosTextPeek(f) == '\n') DosTextGet(f);
}

bool DosWriteText(DosFile& f, std::string_view text) { return DosWrite(f, text.data(), text.size()); }

bool DosWriteLine(DosFile& f, std::string_view text) {
  return DosWriteText(f, text) && DosWriteText(f, "\r\n");
}

// The bulk text reads, character by character: texts on DOS are small.
void DosTextSkipBlanks(DosFile& f) {
  for (int c = DosTextPeek(f); c >= 0 && c <= ' ' && !f.sawNul; c = DosTextPeek(f)) DosTextGet(f);
}

std::size_t DosTextWordPiece(DosFile& f, char* out, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap && DosTextPeek(f) > ' ') out[n++] = char(DosTextGet(f));
  return n;
}

void DosReadLimit(DosFile& f, long limit) { f.readLimit = limit; }
