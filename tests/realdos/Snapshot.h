#pragma once
// A screen snapshot written by TESTDRV.COM: a 16-byte header, then the
// cells of display page 0 row after row (character, attribute).
#include <cstdint>
#include <string>

struct Snapshot {
  bool ok = false;
  std::uint8_t mode = 0, cols = 0, rows = 0, page = 0;
  std::uint8_t cursorRow = 0, cursorCol = 0;        // page 0, from 0
  std::uint8_t cursorStart = 0, cursorEnd = 0;      // the BIOS's cursor type
  std::uint16_t key = 0;                            // the key the read was about to give
  std::uint8_t shiftKeys = 0;                       // the BIOS's shift state (FreeDOS tier only)
  std::string cells;

  // Row r (from 1): its characters, or its attributes as bytes.
  std::string Chars(int r) const;
  std::string Attrs(int r) const;
  // The characters of row r from column c (from 1), n of them.
  std::string Text(int r, int c, int n) const { return Chars(r).substr(std::size_t(c - 1), std::size_t(n)); }
  std::uint8_t Attr(int r, int c) const { return std::uint8_t(Attrs(r)[std::size_t(c - 1)]); }
};

Snapshot ParseSnapshot(const std::string& bytes);
// The whole screen as text, one line per row, for failure messages.
std::string ScreenText(const Snapshot& s);
