#pragma once
// Draws the PC's display memory on the terminal: only the cells that differ
// from what the terminal shows, as one buffer per frame. Pure: cells in,
// bytes out.
#include <cstdint>
#include <string>
#include <vector>

namespace termhost {

inline constexpr int PcColumns = 80;

struct FrameCursor {
  int row = 0;  // from 0
  int col = 0;
  bool visible = true;
};

inline constexpr std::uint8_t WideLeft = 1, WideRight = 2;

struct RenderState {
  int rows = 0;                       // rows of display memory drawn
  int termRows = 0, termCols = 0;     // the terminal's size now (drawing is clipped to it)
  bool mono = false;
  std::vector<std::uint32_t> shown;   // what the terminal shows: char | attr << 8
  std::vector<std::uint8_t> wide;     // WideLeft / WideRight: half of a wide character there
  std::vector<std::uint8_t> touched;  // 1 where we drew
  std::vector<std::uint32_t> original;      // the cells at BeginRender
  std::vector<std::uint8_t> originalWide;
  bool cursorKnown = false;
  FrameCursor cursor;                 // as last sent
};

// The terminal row that display row r is drawn on: display memory lies over
// the terminal's bottom rows (the bar on the last one), whichever is taller.
inline int TermRowOf(const RenderState& st, int r) { return r + st.termRows - st.rows; }

// Draws cells [col, col + n) of a terminal row exactly as they were before the
// activation (from the screen model), then puts DrawingModes back in force.
struct OriginalDrawer {
  void (*draw)(int row, int col, int n, std::string& out, void* ctx) = nullptr;
  void* ctx = nullptr;
};

// Starts a frame set: the terminal shows cells (char, attr pairs, rows x 80);
// wide marks the cells that belong to wide characters there.
void BeginRender(RenderState& st, int rows, int termRows, int termCols, bool mono,
                 const std::uint8_t* cells, const std::vector<std::uint8_t>& wide);

// The terminal no longer shows what we think (a resize): every cell is drawn
// again at the next frame.
void InvalidateRender(RenderState& st, int termRows, int termCols);

// Appends the bytes that bring the terminal to cells and cursor.
// Cells that are back to what they were before are drawn by the drawer, so
// they look exactly as before (colours the PC attributes cannot name).
void RenderFrame(RenderState& st, const std::uint8_t* cells, const FrameCursor& cursor,
                 std::string& out, const OriginalDrawer* drawer = nullptr);

// Terminal state that drawing relies on: insert mode off, absolute cursor
// addressing, ASCII charset, cursor hidden.
extern const char* const DrawingModes;

}  // namespace termhost
