// Positions, fixed-size records and raw writes, over the read-ahead.
#include "platform/dos/DosFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/posix/DosFileShared.h"

namespace dosfile {

// The system's file position is ahead of the reader by the unread bytes, so it is moved back: with
// 4096 fetched and 100 taken, by 3996. The next write or cut then acts where the reader stopped.
// With nothing unread there is no lseek, so a pipe passes.
bool DropReadAhead(DosFile& f) {
  const long ahead = static_cast<long>(f.bufFill - f.bufPos);
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  f.peekedBytes = 0;
  return ahead == 0 || lseek(f.handle, -ahead, SEEK_CUR) >= 0;
}
ssize_t ReadSome(int fd, void* data, std::size_t n) {
  ssize_t got;
  do got = read(fd, data, n); while (got < 0 && errno == EINTR);
  return got;
}

bool WriteAll(int fd, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const ssize_t put = write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}
// For need above 0, true promises at least one unread byte, not need of them: near the end of the
// file fewer are left. need must not exceed bufSize, or room becomes 0 and the empty read passes
// for the end of the file.
bool Fill(DosFile& f, std::uint32_t need) {
  std::uint32_t have = f.bufFill - f.bufPos;
  if (have >= need) return true;
  if (f.handle < 0 || f.physicalEnd) return have > 0;
  if (have) std::memmove(f.buf, f.buf + f.bufPos, have);
  f.bufPos = 0;
  f.bufFill = have;
  while (f.bufFill < need) {
    std::size_t room = f.bufSize - f.bufFill;
    // one byte beyond the limit tells whether the file goes on
    if (f.readLimit >= 0 && static_cast<long>(room) > f.readLimit - f.readTotal + 1)
      room = static_cast<std::size_t>(f.readLimit - f.readTotal + 1);
    const ssize_t got = ReadSome(f.handle, f.buf + f.bufFill, room);
    if (got < 0) {
      f.failed = true;
      WhyNow(errno);
    }
    if (got <= 0) {
      f.physicalEnd = true;
      break;
    }
    f.readTotal += got;
    f.bufFill += static_cast<std::uint32_t>(got);
    // With a limit of 10 and 8 bytes read, room is at most 3. If all 3 come, the total of 11
    // proves the file too long: the extra byte is dropped again and the file marked failed.
    if (f.readLimit >= 0 && f.readTotal > f.readLimit) {
      f.failed = true;
      f.physicalEnd = true;
      --f.bufFill;
      break;
    }
  }
  return f.bufFill > f.bufPos;
}
}  // namespace dosfile

using namespace dosfile;

bool DosSync(DosFile& f) {
  if (f.handle < 0) return false;
  // EINVAL and EROFS: a device or a pipe, which keeps no data to flush
  if (fdatasync(f.handle) == 0 || errno == EINVAL || errno == EROFS) return true;
  f.failed = true;
  return false;
}

long DosFileSize(DosFile& f) {
  struct stat st;
  if (f.handle < 0 || fstat(f.handle, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

bool DosSeek(DosFile& f, long offset) {
  if (f.handle < 0 || offset < 0) return false;
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  f.peekedBytes = 0;
  return lseek(f.handle, offset, SEEK_SET) >= 0;
}

bool DosTruncate(DosFile& f, long size) {
  return f.handle >= 0 && size >= 0 && DropReadAhead(f) && ftruncate(f.handle, size) == 0;
}

std::size_t DosRead(DosFile& f, void* data, std::size_t n) {
  if (f.handle < 0) return 0;
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  f.peekedBytes = 0;
  if (f.bufPos < f.bufFill) {  // what the text reads fetched ahead comes first
    std::size_t take = f.bufFill - f.bufPos;
    if (take > n) take = n;
    std::memcpy(out, f.buf + f.bufPos, take);
    f.bufPos += static_cast<std::uint32_t>(take);
    done = take;
  }
  // The buffer is empty or n is reached here, so the rest goes straight into the caller's memory.
  // A count below n means the end of the file or an error, which sets failed.
  while (done < n) {
    const ssize_t got = ReadSome(f.handle, out + done, n - done);
    if (got < 0) {
      f.failed = true;
      WhyNow(errno);
    }
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Consumes what it reads: after a hit the position is behind the whole block, not at the byte. A
// read error gives false like a missing byte.
bool DosReadHoldsByte(DosFile& f, unsigned char byte, long limit) {
  unsigned char block[DosBufferSize];
  for (long seen = 0; seen < limit;) {
    const std::size_t want = limit - seen < long(sizeof block) ? std::size_t(limit - seen) : sizeof block;
    const std::size_t n = DosRead(f, block, want);
    if (std::memchr(block, byte, n)) return true;
    if (n < want) return false;
    seen += long(n);
  }
  return false;
}

bool DosWrite(DosFile& f, const void* data, std::size_t n) {
  if (f.handle < 0) return false;
  if (!DropReadAhead(f) || !WriteAll(f.handle, data, n)) {
    // The mark stays after this call, so DosClose reports the lost write as well.
    f.failed = true;
    return false;
  }
  return true;
}

bool DosWriteText(DosFile& f, std::string_view text) { return DosWrite(f, text.data(), text.size()); }

bool DosWriteLine(DosFile& f, std::string_view text) {
  return DosWriteText(f, text) && DosWriteText(f, "\r\n");
}
