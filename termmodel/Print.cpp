// Printing: characters into cells at the cursor, with autowrap, insert mode, wide
// characters and combining marks.
#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "termmodel/Impl.h"

namespace termmodel {

namespace {

// DEC special graphics for 0x5F..0x7E.
constexpr char32_t kDecSpecial[32] = {
    0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0,  // _ ` a b c d e f
    0x00B1, 0x2424, 0x240B, 0x2518, 0x2510, 0x250C, 0x2514, 0x253C,  // g h i j k l m n
    0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524, 0x2534,  // o p q r s t u v
    0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,  // w x y z { | } ~
};

}  // namespace

char32_t MapCharset(Charset cs, uint8_t b) {
  if (cs == Charset::DecSpecial && b >= 0x5F && b <= 0x7E) return kDecSpecial[b - 0x5F];
  if (cs == Charset::Uk && b == '#') return 0x00A3;
  return b;
}

void ScreenModel::Impl::WrapIfPending() {
  if (!cursor.pendingWrap) return;
  cursor.pendingWrap = false;
  cursor.col = 0;
  LineFeed();
}

namespace {

// k cells of the pen's template, each with its character, in one pass: a call to
// memcpy per run costs more than the run itself for the short words of colored
// output. The template is held in registers: each cell is a few plain stores.
static_assert(sizeof(Cell) == 36 && offsetof(Cell, pen) == 20, "the cell as written below");
void WriteAsciiCells(Cell* dst, const Cell& tmpl, const uint8_t* s, size_t k) {
  char* out = reinterpret_cast<char*>(dst);
  uint32_t tail;  // the pen's attributes, the cell's last four bytes
  std::memcpy(&tail, reinterpret_cast<const char*>(&tmpl) + 32, sizeof tail);
#if defined(__SSE2__)
  // ch and the (empty) marks in one vector, width to the underline colour in another
  const __m128i middle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(&tmpl) + 16));
  size_t i = 0;
  for (; i + 2 <= k; i += 2, out += 2 * sizeof(Cell)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvtsi32_si128(s[i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), middle);
    std::memcpy(out + 32, &tail, 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 36), _mm_cvtsi32_si128(s[i + 1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 52), middle);
    std::memcpy(out + 68, &tail, 4);
  }
  if (i < k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvtsi32_si128(s[i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), middle);
    std::memcpy(out + 32, &tail, 4);
  }
#else
  uint64_t w[4];
  std::memcpy(w, &tmpl, sizeof w);
  const uint64_t head = w[0] & ~uint64_t(0xFFFFFFFFu);  // the first word without ch
  for (size_t i = 0; i < k; ++i, out += sizeof(Cell)) {
    uint64_t first = head | s[i];
    std::memcpy(out, &first, 8);
    std::memcpy(out + 8, &w[1], 8);
    std::memcpy(out + 16, &w[2], 8);
    std::memcpy(out + 24, &w[3], 8);
    std::memcpy(out + 32, &tail, 4);
  }
#endif
}

}  // namespace

// A run of printable ASCII in the ASCII set, insert mode off: the common case.
void ScreenModel::Impl::PrintAsciiRun(const uint8_t* s, size_t n) {
  Cell tmpl;
  tmpl.pen = pen;
  while (n > 0) {
    WrapIfPending();
    int r = cursor.row, c = cursor.col;
    size_t room = size_t(cols - c);
    size_t k = std::min(n, room);
    Cell* row = WriteRow(r, c, c + int(k));
    WriteAsciiCells(row + c, tmpl, s, k);
    if (!modes.autowrap && n > room) {
      // without autowrap the last column takes every character that does not fit
      row[cols - 1].ch = s[n - 1];
      s += n - k;
      n = k;
    }
    FixWideAt(row, c);
    FixWideAt(row, c + int(k));
    Touch(r);
    lastPrinted = s[k - 1];
    s += k;
    n -= k;
    int nc = c + int(k);
    if (nc >= cols) {
      cursor.col = cols - 1;
      cursor.pendingWrap = modes.autowrap;
      if (!modes.autowrap) n = 0;
    } else {
      cursor.col = nc;
    }
  }
}

void ScreenModel::Impl::Print(char32_t cp) {
  int w = CharWidth(cp);
  if (w == 0) {
    AddMark(cp);
    return;
  }
  PutGlyph(cp, w);
}

void ScreenModel::Impl::PutGlyph(char32_t cp, int w) {
  if (w > cols) {  // a wide character on a one-column screen cannot be shown
    lastPrinted = 0;
    return;
  }
  WrapIfPending();
  if (cursor.col + w > cols) {  // a wide character that does not fit wraps first
    if (!modes.autowrap) {
      lastPrinted = 0;
      return;
    }
    cursor.col = 0;
    LineFeed();
  }
  if (modes.insert) InsertCells(w);
  int r = cursor.row, c = cursor.col;
  Cell* row = WriteRow(r, c, c + w);
  Cell cell;
  cell.ch = cp;
  cell.width = uint8_t(w);
  cell.pen = pen;
  row[c] = cell;
  if (w == 2) {
    cell.ch = 0;
    cell.width = 0;
    row[c + 1] = cell;
  }
  FixWideAt(row, c);
  FixWideAt(row, c + w);
  Touch(r);
  lastPrinted = cp;
  if (c + w >= cols) {
    cursor.col = cols - 1;
    cursor.pendingWrap = modes.autowrap;
  } else {
    cursor.col = c + w;
  }
}

// A combining mark belongs to the character before the cursor (the one under it
// while a wrap is pending).
void ScreenModel::Impl::AddMark(char32_t cp) {
  int c = cursor.pendingWrap ? cursor.col : cursor.col - 1;
  if (c < 0) return;
  Cell* row = WriteRow(cursor.row, c, c + 1);
  if (row[c].width == 0 && c > 0) --c;
  Cell& cell = row[c];
  if (cell.width == 0) return;
  if (cell.nmarks < kMaxMarks) cell.marks[cell.nmarks++] = cp;
  lastPrinted = 0;  // REP after a mark repeats nothing (as in tmux)
  Touch(cursor.row);
}

}  // namespace termmodel
