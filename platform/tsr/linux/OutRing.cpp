/*
 * Copies bytes into the ring and describes the queued ones for a gathered write, splitting both at
 * the buffer's end.
 */
#include "platform/tsr/linux/OutRing.h"

#include <cstring>

namespace termhost {

std::size_t OutRing::Put(const char* bytes, std::size_t n) {
  std::size_t done = 0;
  while (done < n && used < size) {
    char* at = nullptr;
    std::size_t room = Room(at);
    std::size_t k = room < n - done ? room : n - done;
    std::memcpy(at, bytes + done, k);
    Commit(k);
    done += k;
  }
  return done;
}

int OutRing::Pieces(iovec v[2]) const {
  if (used == 0) return 0;
  // With size 10, head 8 and used 5, the pieces are 2 and 3 bytes.
  const std::size_t first = head + used <= size ? used : size - head;
  v[0] = {buf + head, first};
  if (first == used) return 1;
  v[1] = {buf, used - first};
  return 2;
}

}  // namespace termhost
