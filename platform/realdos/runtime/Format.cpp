// snprintf for the formats the programs use: %d %i %u %ld %lu %s %c %%.
// Anything else is copied as it stands.
#include <cstdarg>
#include <cstddef>

namespace {

struct Out {
  char* buf;
  std::size_t cap, n;
  // Counts every character but stores only those that leave room for the terminator: with cap 4,
  // "12345" stores "123" and n ends at 5.
  void Put(char c) {
    if (n + 1 < cap) buf[n] = c;
    ++n;
  }
};

void PutUnsigned(Out& o, unsigned long v) {
  char digits[12];
  int k = 0;
  // Digits come out lowest first and are put in reverse; the test at the end lets 0 print one
  // digit.
  do {
    digits[k++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  while (k) o.Put(digits[--k]);
}

void PutSigned(Out& o, long v) {
  if (v < 0) {
    o.Put('-');
    // Negated as unsigned, because the lowest long has no positive counterpart.
    PutUnsigned(o, 0ul - static_cast<unsigned long>(v));
  } else {
    PutUnsigned(o, static_cast<unsigned long>(v));
  }
}

// One conversion after '%'; returns the character after it.
const char* Convert(Out& o, const char* f, va_list& args) {
  const bool isLong = *f == 'l';
  if (isLong) ++f;
  switch (*f) {
    case 'd':
    case 'i':
      PutSigned(o, isLong ? va_arg(args, long) : va_arg(args, int));
      break;
    case 'u':
      PutUnsigned(o, isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned));
      break;
    case 's':
      for (const char* s = va_arg(args, const char*); *s; ++s) o.Put(*s);
      break;
    case 'c':
      o.Put(char(va_arg(args, int)));
      break;
    case '%':
      o.Put('%');
      break;
    default:
      // No argument is taken here: "%5d" puts "%5", and the d follows as ordinary text.
      o.Put('%');
      if (*f) o.Put(*f);
  }
  // A format that ends in '%' stays on its terminator, so the caller's loop stops there.
  return *f ? f + 1 : f;
}

}  // namespace

extern "C" int vsnprintf(char* buf, std::size_t cap, const char* format, va_list args) {
  Out o{buf, cap, 0};
  const char* f = format;
  while (*f) {
    if (*f != '%') {
      o.Put(*f++);
      continue;
    }
    f = Convert(o, f + 1, args);
  }
  // With cap 0 nothing is written, and buf may then be null.
  if (cap) buf[o.n < cap ? o.n : cap - 1] = 0;
  // The full length, even when cut short: a result of cap or more means the text did not fit.
  return int(o.n);
}

extern "C" int snprintf(char* buf, std::size_t cap, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(buf, cap, format, args);
  va_end(args);
  return n;
}
