// Our own model of an xterm-like terminal screen: bytes in, cells and cursor out.
// Pure: no I/O, never answers queries (the outer terminal does). Every input is
// accepted; sizes, parameters and strings are bounded, so no input makes it crash,
// hang or grow without limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "termmodel/Cell.h"

namespace termmodel {

inline constexpr int kMaxRows = 1000;
inline constexpr int kMaxCols = 1000;

// One screen's kitty key flags: in force now, how many pushes are not yet
// popped, and what is left in force once they all are.
struct KittyKeyStack {
  uint8_t flags = 0;
  int depth = 0;
  uint8_t bottom = 0;
};

// Window titles and icon names pushed (CSI 22 ; Ps t) and not yet popped.
struct TitleStackDepth {
  int titles = 0;
  int icons = 0;
};

class ScreenModel {
 public:
  // Sizes outside 1..kMaxRows / 1..kMaxCols are clamped.
  explicit ScreenModel(int rows = 25, int cols = 80);
  ~ScreenModel();
  ScreenModel(ScreenModel&&) noexcept;
  ScreenModel& operator=(ScreenModel&&) noexcept;
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  // Power-on state at the given size (both screens blank, modes default).
  void Reset(int rows, int cols);

  // The child's output (or anything else written to the terminal), in any pieces:
  // an escape sequence or UTF-8 character may be split across calls.
  void Feed(const char* bytes, size_t n);
  void Feed(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }

  // New size without reflow; the cursor stays inside, the scroll region becomes the
  // whole screen. Returns false when the size had to be clamped.
  bool Resize(int rows, int cols);

  int Rows() const;
  int Cols() const;

  // Rows and columns count from 0. Row() gives Cols() cells of the screen shown now
  // (the alternate one while it is active). Out-of-range arguments are clamped.
  const Cell* Row(int row) const;
  const Cell& At(int row, int col) const;

  Cursor GetCursor() const;
  const Modes& GetModes() const;
  // Kitty keyboard flags pushed and not yet popped on the screen shown now (the
  // host pops them at its exit); KittyKeys() for either screen, each has its own.
  int KittyStackDepth() const;
  KittyKeyStack KittyKeys(bool alternate) const;
  TitleStackDepth TitlesPushed() const;
  const Pen& GetPen() const;
  Charsets GetCharsets() const;
  ScrollRegion GetScrollRegion() const;
  SavedCursor GetSavedCursor() const;  // of the screen shown now
  bool IsTabStop(int col) const;

  // True between escape sequences and complete UTF-8 characters: a safe place to
  // draw over the terminal and then hand it back.
  bool InGround() const;
  // Inside an OSC, DCS, APC, PM or SOS string (which only ST ends everywhere).
  bool InString() const;

  // Change counters for renderers: Generation() grows with every change of any cell;
  // RowGeneration(r) is the Generation() at which the row now shown at r last changed
  // (scrolling counts as a change of every row it moved).
  uint64_t Generation() const;
  uint64_t RowGeneration(int row) const;

  // Grows with every full reset (RIS) and every modifyOtherKeys request (CSI > 4 ; n m,
  // CSI > m) in the input: each undoes key reporting that the host asked the real
  // terminal for. Counted when the sequence ends, never in its middle.
  uint64_t KeyReportingUndone() const;

  // Byte streams of SGR, cursor moves, modes and UTF-8 text:
  // - SerializeScreen(): the whole state (both screens, saved cursors, tab stops,
  //   scroll region, cursor with pending wrap, pen, charsets and modes). Fed into a
  //   fresh model of the same size (or a freshly reset xterm-like terminal) it gives
  //   the same state.
  // - SerializeRegion(): redraws the given cells exactly where they are, then puts
  //   back cursor, pen, charsets, scroll region and modes (SerializeState()). For
  //   drawing over the real terminal and handing it back; it does not depend on the
  //   terminal's state before it. A wide character cut by the region is drawn whole.
  // - SerializeCells(): the cells part of SerializeRegion() alone, for drawing several
  //   regions and then sending SerializeState() once. It leaves the terminal with a
  //   plain pen, ASCII, no insert, no origin mode and the cursor anywhere.
  // - SerializeState(): cursor (with pending wrap), pen, charsets, scroll region and
  //   the modes; it leaves the cells alone except for the one cell that a pending
  //   wrap must be rebuilt from, which it rewrites with what it holds. A cursor
  //   outside the scroll region with origin mode on can only be put back by DECRC:
  //   then it uses the terminal's saved cursor that the model says leads there
  //   (failing that, it saves one itself on the screen shown).
  std::string SerializeScreen() const;
  std::string SerializeRegion(int top, int left, int rows, int cols) const;
  std::string SerializeCells(int top, int left, int rows, int cols) const;
  std::string SerializeState() const;

  // For tests: cursor in bounds, wide halves paired, every row full. On failure a
  // reason goes into *why.
  bool CheckInvariants(std::string* why = nullptr) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace termmodel
