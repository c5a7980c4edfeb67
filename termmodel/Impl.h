// Inside of the screen model: the state of one model in one place, shared by the
// files of this folder (parser, printing, controls, CSI, SGR, modes, serialiser).
#pragma once

#include <cstdint>
#include <vector>

#include "termmodel/ScreenModel.h"

namespace termmodel {

inline constexpr int kMaxParams = 32;     // parameter slots kept; more are dropped
inline constexpr int kMaxParamValue = 65535;
inline constexpr int kMaxIntermediates = 2;
inline constexpr int kKittyStackDepth = 16;
inline constexpr int kTitleStackDepth = 10;  // xterm's limit
inline constexpr int kSavedModes = 32;       // XTSAVE slots, one per private mode kept

// One screen's cells as a ring of rows: logical row r lives in physical row
// map[(base + r) % rows]. Scrolling the whole screen moves base; scrolling a part
// of it permutes map. Cells never move for a scroll.
struct Grid {
  std::vector<Cell> cells;       // rows * cols; the alternate screen's stay empty (all
                                 // blank) until a program first switches to it
  std::vector<uint32_t> map;     // slot -> physical row
  std::vector<uint64_t> gen;     // per physical row: generation of its last change
  // Per physical row: from column used[p] on the cells are blank (Cell{}) as far as
  // anyone can tell; from dirty[p] on they are Cell{} in memory too. Between the two
  // they may still hold what an erase left there (erasing only moves used): they are
  // made blank before anything reads them or writes next to them.
  std::vector<uint16_t> used, dirty;
  int base = 0;
  SavedCursor saved;
  // This screen's kitty key flags: each screen keeps its own stack. While the
  // screen is shown its flags live in modes.kittyKeyFlags, otherwise here.
  uint8_t kittyFlags = 0;
  uint8_t kittyStack[kKittyStackDepth] = {};
  int kittyDepth = 0;
  // Rows a shrink pushed off the top, oldest first, each as wide as it was: a grow
  // brings them back (as xterm does from its scrollback). Dropped once output scrolls
  // the top row away, since what would come back then is lost anyway.
  std::vector<std::vector<Cell>> pushed;
};

enum class State : uint8_t {
  Ground,
  Escape,         // after ESC
  EscIntermediate,
  Csi,            // parameters, intermediates
  CsiIgnore,      // malformed CSI: swallow up to the final byte
  String,         // OSC, DCS, SOS, PM, APC: swallowed up to BEL (OSC) or ST
};

struct Params {
  int value[kMaxParams];
  bool colon[kMaxParams];  // slot was started by ':' (a sub-parameter)
  int count = 0;           // slots in use (at least 1 once a CSI has begun)
  int cur = 0;             // slot being written; may run past kMaxParams (then dropped)
};

struct ScreenModel::Impl {
  int rows = 0, cols = 0;
  Grid grids[2];              // 0 main, 1 alternate
  Grid* g = &grids[0];        // the one shown now
  Cursor cursor;
  Pen pen;
  Charsets charsets;
  Modes modes;
  ScrollRegion region;
  std::vector<uint8_t> tabs;  // per column: 1 = tab stop
  uint64_t generation = 0;
  uint64_t moveGeneration = 0;  // last time the ring turned (every row moved)
  uint64_t keyReportingUndone = 0;  // full resets and modifyOtherKeys requests seen
  char32_t lastPrinted = 0;     // for REP; 0 after anything but a character
  // Window titles the child pushed (CSI 22 ; Ps t) and not yet popped, as the
  // terminal counts them: title and icon name each on a stack of its own.
  int titleDepth = 0, iconDepth = 0;
  // XTSAVE: per entry of the private-mode table, whether a value was saved and which
  uint32_t modeSaved = 0;
  uint16_t modeSavedValue[kSavedModes] = {};

  // parser
  State state = State::Ground;
  bool stringIsOsc = false;
  uint8_t stringPrev = 0;       // previous byte inside a string (for UTF-8 ST)
  uint8_t prefix = 0;           // CSI private marker < = > ?
  uint8_t inter[kMaxIntermediates] = {};
  int interCount = 0;
  bool interOverflow = false;
  Params params;
  uint32_t utf8Code = 0;        // partial UTF-8 character
  int utf8Need = 0;             // continuation bytes still expected
  uint8_t utf8Min = 0x80, utf8Max = 0xBF;  // allowed range of the next byte

  // ScreenModel.cpp
  void ResetAll(int r, int c);
  void ResetGrid(Grid& grid, bool withCells);
  void EnsureCells(Grid& grid);  // an empty grid gets its blank cells
  void SoftReset();
  void ResizeTo(int r, int c);

  // Grid.cpp
  Cell* RowPtr(int r) {
    int slot = g->base + r;
    if (slot >= rows) slot -= rows;
    return &g->cells[size_t(g->map[size_t(slot)]) * size_t(cols)];
  }
  const Cell* RowPtr(int r) const { return const_cast<Impl*>(this)->RowPtr(r); }
  uint32_t PhysRow(int r) const {
    int slot = g->base + r;
    if (slot >= rows) slot -= rows;
    return g->map[size_t(slot)];
  }
  void Touch(int r) { g->gen[PhysRow(r)] = ++generation; }
  // Row r for writing columns [c, e): the blank cells before c are made blank in
  // memory, and the row's extents take the written part in.
  Cell* WriteRow(int r, int c, int e) {
    uint32_t phys = PhysRow(r);
    Cell* row = RowPtr(r);
    uint16_t& u = g->used[phys];
    uint16_t& d = g->dirty[phys];
    if (c > u) FillCells(row + u, std::min(c, int(d)) - u, Cell{});
    if (e > u) u = uint16_t(e);
    if (u > d) d = u;
    return row;
  }
  // Row r with every cell as it reads (for readers and for edits that move cells).
  Cell* ReadyRow(Grid& grid, uint32_t phys) {
    Cell* row = &grid.cells[size_t(phys) * size_t(cols)];
    uint16_t& u = grid.used[phys];
    uint16_t& d = grid.dirty[phys];
    if (d > u) FillCells(row + u, d - u, Cell{});
    d = u;
    return row;
  }
  Cell* ReadyRow(int r) { return ReadyRow(*g, PhysRow(r)); }
  Cell* WholeRow(int r) {  // for edits that may touch any cell of the row
    Cell* row = ReadyRow(r);
    uint32_t phys = PhysRow(r);
    g->used[phys] = g->dirty[phys] = uint16_t(cols);
    return row;
  }
  static void FillCells(Cell* dst, int n, const Cell& c);  // n copies of c, fast
  Cell BlankCell() const;  // erase colour: the pen's background only
  void FillBlank(Cell* dst, int n);  // n blank cells, copied fast
  void ClearCells(int r, int c0, int c1);  // [c0, c1) blanked with the erase colour
  void ClearRows(int r0, int r1);          // [r0, r1)
  void ScrollUp(int top, int bottom, int n);    // region rows [top, bottom]
  void ScrollDown(int top, int bottom, int n);
  void InsertCells(int n);
  void DeleteCells(int n);
  // Called after an edit with a boundary at the left edge of column c: a wide
  // character that lost one of its halves there becomes blanks (keeping its
  // background). Inline: it runs twice for every piece of text.
  void FixWideAt(Cell* row, int c) {
    if (c > 0 && c <= cols && row[c - 1].width == 2 && (c == cols || row[c].width != 0)) {
      Color bg = row[c - 1].pen.bg;
      row[c - 1] = Cell{};
      row[c - 1].pen.bg = bg;
    }
    if (c >= 0 && c < cols && row[c].width == 0 && (c == 0 || row[c - 1].width != 2)) {
      Color bg = row[c].pen.bg;
      row[c] = Cell{};
      row[c].pen.bg = bg;
    }
  }
  void FixRow(int r);            // repair every broken wide pair in a row

  // Print.cpp
  void PrintAsciiRun(const uint8_t* s, size_t n);
  void Print(char32_t cp);
  void PutGlyph(char32_t cp, int width);
  void AddMark(char32_t cp);
  void WrapIfPending();

  // Controls.cpp (C0, ESC sequences, cursor motion shared with CSI)
  void ExecuteC0(uint8_t b);
  void ExecuteC1(uint32_t cp);
  void DispatchEsc(uint8_t final);
  void LineFeed();
  void ReverseIndex();
  void CarriageReturn();
  void Backspace();
  void Tab(int n);
  void BackTab(int n);
  void MoveTo(int r, int c);            // absolute, clamped, clears pending wrap
  void MoveToOrigin(int r, int c);      // honours origin mode
  void SaveCursor();
  void RestoreCursor();
  void SwitchScreen(bool alt, bool clearAlt);
  int TopLimit() const;     // upper bound for vertical motion from the cursor
  int BottomLimit() const;

  // Csi.cpp
  void DispatchCsi(uint8_t final);
  int Param(int i, int def) const;  // default when absent or 0 (the usual rule)
  int ParamRaw(int i, int def) const;  // default only when absent

  // Sgr.cpp
  void Sgr();

  // ModesSet.cpp
  void SetMode(bool on);        // CSI Pm h / l
  void SetPrivateMode(bool on); // CSI ? Pm h / l
  void KeyModifiers();          // CSI > Pp ; Pv m
  void KittyKeys(uint8_t pfx);  // CSI > u, CSI < u, CSI = u
  void SavePrivateModes(bool restore);  // XTSAVE CSI ? Pm s, XTRESTORE CSI ? Pm r
  void TitleStack(bool push);   // CSI 22 ; Ps t, CSI 23 ; Ps t

  // Parser.cpp
  void Feed(const uint8_t* s, size_t n);
  void BeginCsi();
  void BeginString(bool osc);
  void CsiByte(uint8_t b);
  void EscByte(uint8_t b);
  void StringByte(uint8_t b);
  void Utf8Byte(uint8_t b);
  void Utf8Flush();  // an unfinished character becomes U+FFFD

  // Serialize.cpp
  void AppendState(std::string& out) const;
};

// Print.cpp: what an ASCII byte shows in a character set.
char32_t MapCharset(Charset cs, uint8_t b);

// Width.cpp: display width of a code point: 0 combining, 1, or 2.
int CharWidth(char32_t cp);

}  // namespace termmodel
