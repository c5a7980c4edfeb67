// The byte-level parser: ground (text, C0, UTF-8), escape, CSI and string states,
// after the usual DEC/ECMA-48 state machine. Controls act even inside a sequence;
// CAN and SUB cancel one; strings are swallowed without being stored.
#include <cstring>

#include "termmodel/Impl.h"

namespace termmodel {

namespace {

inline bool PlainAscii(uint8_t b) { return b >= 0x20 && b < 0x7F; }

// The end of a run of printable ASCII from p, eight bytes at a time while it lasts.
const uint8_t* PlainRunEnd(const uint8_t* p, const uint8_t* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    uint64_t below = (x - kOnes * 0x20) & ~x & kHigh;  // a byte below 0x20
    uint64_t above = ((x + kOnes * (127 - 0x7E)) | x) & kHigh;  // a byte above 0x7E
    if (below | above) break;
    p += 8;
  }
  while (p < end && PlainAscii(*p)) ++p;
  return p;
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
