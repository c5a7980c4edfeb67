#pragma once
// A fixed ring of bytes on their way to the terminal: the child's output is
// read straight into its free space, and the terminal is written from it as
// it takes more. Empty, it starts again at its beginning, so that a terminal
// that keeps up touches only its first pages.
#include <sys/uio.h>

#include <cstddef>

namespace termhost {

struct OutRing {
  char* buf = nullptr;
  std::size_t size = 0;
  std::size_t head = 0;  // the oldest byte queued
  std::size_t used = 0;

  std::size_t Free() const { return size - used; }
  // The free space after the last byte queued, in one piece; its length.
  std::size_t Room(char*& at) {
    if (used == 0) head = 0;
    std::size_t tail = head + used;
    if (tail >= size) {
      tail -= size;
      at = buf + tail;
      return head - tail;
    }
    at = buf + tail;
    return size - tail;
  }
  // n bytes written into Room's space are queued.
  void Commit(std::size_t n) { used += n; }
  // Copies as much of bytes as fits; how much that was.
  std::size_t Put(const char* bytes, std::size_t n);
  // The queued bytes, oldest first, as at most two pieces; how many pieces.
  int Pieces(iovec v[2]) const;
  // The oldest n bytes are gone (written).
  void Consume(std::size_t n) {
    head += n;
    if (head >= size) head -= size;
    used -= n;
    if (used == 0) head = 0;
  }
};

}  // namespace termhost
