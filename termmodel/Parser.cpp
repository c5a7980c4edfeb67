// The byte-level parser: ground (text, C0, UTF-8), escape, CSI and string states,
// after the usual DEC/ECMA-48 state machine. Controls act even inside a sequence;
// CAN and SUB cancel one; strings are swallowed without being stored.
#include <bit>
#include <cstring>

#include "termmodel/Impl.h"

namespace termmodel {

namespace {

inline bool PlainAscii(uint8_t b) { return b >= 0x20 && b < 0x7F; }

// The end of a run of printable ASCII from p, eight bytes at a time while it lasts.
// The lowest byte flagged in a word is exact (a borrow or carry only moves upwards),
// so the end is found without going back to single bytes.
const uint8_t* PlainRunEnd(const uint8_t* p, const uint8_t* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    uint64_t below = (x - kOnes * 0x20) & ~x & kHigh;  // a byte below 0x20
    uint64_t above = ((x + kOnes * (127 - 0x7E)) | x) & kHigh;  // a byte above 0x7E
    if (uint64_t flagged = below | above) return p + std::countr_zero(flagged) / 8;
    p += 8;
  }
  while (p < end && PlainAscii(*p)) ++p;
  return p;
}

// A whole, valid UTF-8 character at p, lead byte 0xC2 or above: its length and code
// point, or 0 when the buffer ends inside it or it is broken (the decoder that takes
// a byte at a time deals with those, across calls too).
int WholeUtf8(const uint8_t* p, const uint8_t* end, uint32_t& cp) {
  const uint8_t b = p[0];
  auto cont = [](uint8_t x) { return (x & 0xC0) == 0x80; };
  if (b <= 0xDF) {
    if (end - p < 2 || !cont(p[1])) return 0;
    cp = (uint32_t(b & 0x1F) << 6) | (p[1] & 0x3Fu);
    return 2;
  }
  if (b <= 0xEF) {
    const uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;  // no overlong forms, no surrogates
    if (end - p < 3 || p[1] < lo || p[1] > hi || !cont(p[2])) return 0;
    cp = (uint32_t(b & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3Fu);
    return 3;
  }
  if (b <= 0xF4) {
    const uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    if (end - p < 4 || p[1] < lo || p[1] > hi || !cont(p[2]) || !cont(p[3])) return 0;
    cp = (uint32_t(b & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) | (uint32_t(p[2] & 0x3F) << 6) |
         (p[3] & 0x3Fu);
    return 4;
  }
  return 0;
}

}  // namespace

void ScreenModel::Impl::Feed(const uint8_t* s, size_t n) {
  const uint8_t* end = s + n;
  while (s < end) {
    uint8_t b = *s;
    if (state == State::Ground && utf8Need == 0 && PlainAscii(b)) {
      const uint8_t* p = PlainRunEnd(s + 1, end);
      Charset cs = charsets.gl ? charsets.g1 : charsets.g0;
      if (cs == Charset::Ascii && !modes.insert) {
        PrintAsciiRun(s, size_t(p - s));
      } else {
        for (const uint8_t* q = s; q < p; ++q) Print(MapCharset(cs, *q));
      }
      s = p;
      continue;
    }
    if (state == State::Ground && utf8Need == 0 && b >= 0xC2) {  // a whole character at once
      uint32_t cp;
      if (int len = WholeUtf8(s, end, cp)) {
        s += len;
        if (cp <= 0x9F) ExecuteC1(cp);
        else Print(cp);
        continue;
      }
    }
    ++s;
    if (state == State::Csi) {
      // parameters, the bulk of a CSI, without a call per byte
      while (b >= '0' && b <= '9' && interCount == 0) {
        if (params.cur < kMaxParams) {
          int& v = params.value[params.cur];
          int nv = (v < 0 ? 0 : v) * 10 + (b - '0');
          v = nv > kMaxParamValue ? kMaxParamValue : nv;
        }
        if (s == end) return;
        b = *s++;
      }
      if (b >= 0x20 && b != 0x7F && b < 0x80) {
        CsiByte(b);
        continue;
      }
    }
    if (b == 0x18 || b == 0x1A) {  // CAN, SUB: cancel whatever was going on
      Utf8Flush();
      state = State::Ground;
      continue;
    }
    if (b == 0x1B) {
      Utf8Flush();
      if (s < end && *s == '[') {  // CSI, the usual sequence: straight to its parameters
        ++s;
        BeginCsi();
        continue;
      }
      state = State::Escape;
      interCount = 0;
      interOverflow = false;
      continue;
    }
    switch (state) {
      case State::Ground:
        if (utf8Need > 0 || b >= 0x80) {
          Utf8Byte(b);
        } else if (b < 0x20) {
          ExecuteC0(b);
        }  // DEL is ignored
        break;
      case State::Escape:
      case State::EscIntermediate:
        EscByte(b);
        break;
      case State::Csi:
        CsiByte(b);
        break;
      case State::CsiIgnore:
        if (b < 0x20) ExecuteC0(b);
        else if (b >= 0x40 && b <= 0x7E) state = State::Ground;
        break;
      case State::String:
        StringByte(b);
        break;
    }
  }
}

void ScreenModel::Impl::EscByte(uint8_t b) {
  if (b < 0x20) {
    ExecuteC0(b);
  } else if (b < 0x30) {
    if (interCount < kMaxIntermediates) inter[interCount++] = b;
    else interOverflow = true;
    state = State::EscIntermediate;
  } else if (b < 0x7F) {
    state = State::Ground;
    if (!interOverflow) DispatchEsc(b);
  }  // DEL and bytes above 0x7F are ignored inside a sequence
}

void ScreenModel::Impl::BeginCsi() {
  state = State::Csi;
  prefix = 0;
  interCount = 0;
  interOverflow = false;
  params.count = 1;
  params.cur = 0;
  params.value[0] = -1;
  params.colon[0] = false;
}

void ScreenModel::Impl::CsiByte(uint8_t b) {
  if (b >= '0' && b <= '9') {
    if (interCount > 0) { state = State::CsiIgnore; return; }
    if (params.cur < kMaxParams) {
      int& v = params.value[params.cur];
      int nv = (v < 0 ? 0 : v) * 10 + (b - '0');
      v = nv > kMaxParamValue ? kMaxParamValue : nv;
    }
  } else if (b == ';' || b == ':') {
    if (interCount > 0) { state = State::CsiIgnore; return; }
    ++params.cur;
    if (params.cur < kMaxParams) {
      params.value[params.cur] = -1;
      params.colon[params.cur] = (b == ':');
      params.count = params.cur + 1;
    } else {
      params.cur = kMaxParams;  // extra slots are dropped
    }
  } else if (b >= 0x3C && b <= 0x3F) {
    bool first = params.cur == 0 && params.value[0] < 0 && prefix == 0 && interCount == 0;
    if (first) prefix = b;
    else state = State::CsiIgnore;
  } else if (b >= 0x20 && b <= 0x2F) {
    if (interCount < kMaxIntermediates) inter[interCount++] = b;
    else interOverflow = true;
  } else if (b >= 0x40 && b <= 0x7E) {
    state = State::Ground;
    if (!interOverflow) DispatchCsi(b);
  } else if (b < 0x20) {
    ExecuteC0(b);
  }  // DEL and bytes above 0x7F are ignored
}

void ScreenModel::Impl::BeginString(bool osc) {
  state = State::String;
  stringIsOsc = osc;
  stringPrev = 0;
}

// Nothing of a string is kept, so its length needs no bound. It ends at ST (ESC \,
// handled as ESC, or U+009C in UTF-8), at BEL for OSC, or at CAN/SUB.
void ScreenModel::Impl::StringByte(uint8_t b) {
  if ((b == 0x07 && stringIsOsc) || (stringPrev == 0xC2 && b == 0x9C)) {
    state = State::Ground;
    return;
  }
  stringPrev = b;
}

void ScreenModel::Impl::Utf8Flush() {
  if (utf8Need > 0) {
    utf8Need = 0;
    Print(0xFFFD);
  }
}

void ScreenModel::Impl::Utf8Byte(uint8_t b) {
  if (utf8Need > 0) {
    if (b >= utf8Min && b <= utf8Max) {
      utf8Code = (utf8Code << 6) | (b & 0x3Fu);
      utf8Min = 0x80;
      utf8Max = 0xBF;
      if (--utf8Need == 0) {
        if (utf8Code >= 0x80 && utf8Code <= 0x9F) ExecuteC1(utf8Code);
        else Print(utf8Code);
      }
      return;
    }
    Utf8Flush();  // the character broke off; this byte starts afresh
    if (b < 0x80) {
      if (b < 0x20) ExecuteC0(b);
      else if (b < 0x7F) Print(MapCharset(charsets.gl ? charsets.g1 : charsets.g0, b));
      return;
    }
  }
  utf8Min = 0x80;
  utf8Max = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8Need = 1;
    utf8Code = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8Need = 2;
    utf8Code = b & 0x0Fu;
    if (b == 0xE0) utf8Min = 0xA0;   // no overlong forms
    if (b == 0xED) utf8Max = 0x9F;   // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8Need = 3;
    utf8Code = b & 0x07u;
    if (b == 0xF0) utf8Min = 0x90;
    if (b == 0xF4) utf8Max = 0x8F;   // nothing above U+10FFFF
  } else {
    Print(0xFFFD);  // stray continuation byte or a byte that never starts a character
  }
}

}  // namespace termmodel
