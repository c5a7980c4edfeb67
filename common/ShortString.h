#pragma once
// Length-prefixed string of single bytes (code page 437) with a fixed
// capacity. Assigning a longer text keeps its first N characters, as the
// programs' strings always did. No dynamic memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// What every capacity shares: as much of s as fits after the first len of
// text's cap characters is copied there; the answer is the new length. One
// body for all capacities keeps the DOS programs small.
std::uint8_t ShortStringPut(char* text, std::size_t cap, std::size_t len, std::string_view s);

template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");
  static constexpr std::size_t Capacity = N;

  std::uint8_t len = 0;
  char text[N] = {};

  constexpr ShortString() = default;
  ShortString(std::string_view s) { Assign(s); }
  ShortString(const char* s) { Assign(std::string_view(s)); }
  template <std::size_t M>
  ShortString(const ShortString<M>& other) { Assign(other.View()); }

  ShortString& operator=(std::string_view s) { Assign(s); return *this; }
  ShortString& operator=(const char* s) { Assign(std::string_view(s)); return *this; }
  template <std::size_t M>
  ShortString& operator=(const ShortString<M>& other) { Assign(other.View()); return *this; }

  void Assign(std::string_view s) { len = ShortStringPut(text, N, 0, s); }
  // Appends as much of s as fits.
  void Append(std::string_view s) { len = ShortStringPut(text, N, len, s); }
  void Append(char c) { if (len < N) text[len++] = c; }
  void Clear() { len = 0; }

  std::size_t Length() const { return len; }
  bool Empty() const { return len == 0; }
  std::string_view View() const { return std::string_view(text, len); }
  operator std::string_view() const { return View(); }
  // 1-based, as the programs count characters; 0 outside the text.
  char At(std::size_t pos) const { return pos >= 1 && pos <= len ? text[pos - 1] : '\0'; }
  char& operator[](std::size_t i) { return text[i]; }
  const char& operator[](std::size_t i) const { return text[i]; }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }
  template <std::size_t M>
  friend bool operator==(const ShortString& a, const ShortString<M>& b) { return a.View() == b.View(); }
};
