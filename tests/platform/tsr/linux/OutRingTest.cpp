// The terminal's queue: bytes come out whole and in order across the ring's
// end, a full ring takes no more, and an empty one starts at its beginning.
#include "platform/tsr/linux/OutRing.h"

#include <gtest/gtest.h>

#include <string>

namespace termhost {
namespace {

std::string Take(OutRing& r, std::size_t n) {
  iovec v[2];
  std::string out;
  for (int i = 0, k = r.Pieces(v); i < k; ++i) out.append(static_cast<char*>(v[i].iov_base), v[i].iov_len);
  out.resize(std::min(n, out.size()));
  r.Consume(out.size());
  return out;
}

TEST(OutRing, WrapsAroundInOrderAndFillsUp) {
  char store[8];
  OutRing r{store, sizeof store};
  EXPECT_EQ(r.Put("abcdef", 6), 6u);
  EXPECT_EQ(Take(r, 4), "abcd");
  EXPECT_EQ(r.Put("ghijklmnop", 10), 6u) << "what does not fit stays the caller's";
  EXPECT_EQ(r.Free(), 0u);
  char* at = nullptr;
  EXPECT_EQ(r.Room(at), 0u);
  iovec v[2];
  EXPECT_EQ(r.Pieces(v), 2) << "across the end: two pieces";
  EXPECT_EQ(Take(r, 3), "efg");
  EXPECT_EQ(r.Room(at), 3u);
  EXPECT_EQ(at, store + 4);
  at[0] = 'x';
  r.Commit(1);
  EXPECT_EQ(Take(r, 100), "hijklx");
  EXPECT_EQ(r.Room(at), sizeof store) << "empty: from the beginning again";
  EXPECT_EQ(at, store);
}

}  // namespace
}  // namespace termhost
