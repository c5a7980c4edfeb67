// The few functions a freestanding C++ program still needs: the memory and
// string functions the compiler calls and what header-only libstdc++
// refers to (the start-up is RuntimeStart.cpp).
#include <cstddef>
#include <cstdint>

#include "platform/dos/DosConsole.h"

extern "C" {

void* memcpy(void* dst, const void* src, std::size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  auto* s = static_cast<const unsigned char*>(src);
  while (n--) *d++ = *s++;
  return dst;
}

void* memmove(void* dst, const void* src, std::size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  auto* s = static_cast<const unsigned char*>(src);
  if (d < s) return memcpy(dst, src, n);
  while (n--) d[n] = s[n];
  return dst;
}

void* memset(void* dst, int value, std::size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  while (n--) *d++ = static_cast<unsigned char>(value);
  return dst;
}

int memcmp(const void* a, const void* b, std::size_t n) {
  auto* x = static_cast<const unsigned char*>(a);
  auto* y = static_cast<const unsigned char*>(b);
  for (; n; --n, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

void* memchr(const void* p, int value, std::size_t n) {
  auto* s = static_cast<const unsigned char*>(p);
  for (; n; --n, ++s)
    if (*s == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(s);
  return nullptr;
}

std::size_t strlen(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

int __popcountsi2(unsigned v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

// No exceptions, no static destructors: nothing to register or unwind.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void __cxa_pure_virtual() { DosExit(255); }

}  // extern "C"

// What header-only libstdc++ calls on a broken precondition: there is no
// one to catch it, so the program ends.
namespace std {
[[noreturn]] void __throw_length_error(const char*) { DosExit(255); }
[[noreturn]] void __throw_out_of_range(const char*) { DosExit(255); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { DosExit(255); }
[[noreturn]] void __throw_logic_error(const char*) { DosExit(255); }
[[noreturn]] void __throw_bad_alloc() { DosExit(255); }
[[noreturn]] void __throw_invalid_argument(const char*) { DosExit(255); }
[[noreturn]] void __throw_bad_function_call() { DosExit(255); }
}  // namespace std
