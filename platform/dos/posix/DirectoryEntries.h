#pragma once
// The Linux DOS services' walk over the entries of an open directory (not
// a DOS interface: realdos has none of it).
#include <dirent.h>
#include <unistd.h>

// Calls each(name) for every entry of dir, from its start.
template <typename Each>
void ForEachEntry(int dir, Each each) {
  if (lseek(dir, 0, SEEK_SET) < 0) return;  // also fails on O_PATH handles
  alignas(8) char buf[4096];
  for (;;) {
    const ssize_t n = getdents64(dir, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t off = 0; off < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buf + off);
      off += d->d_reclen;
      each(static_cast<const char*>(d->d_name));
    }
  }
}
