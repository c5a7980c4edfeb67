#pragma once
// The screen access layer: NUMTRAP's only way to the text screen while the
// bar is up. Cells are written straight into display memory (the first page
// of VideoSegment), row and column counted from 1, addressed linearly over
// the current Columns (read from the BIOS data area at every call): a string
// or rectangle row that runs past the last column goes on at column 1 of the
// next row. No bounds are checked; nothing is interpreted (codes below 32 are
// characters). Rectangles with 0 rows or 0 columns are left alone.
//
// A rectangle buffer holds rows * cols cells row after row, two bytes per
// cell: the character (code page 437) then the attribute.
#include <cstdint>
#include <string_view>

// Set once by InitScreen.
extern std::uint16_t VideoSegment;  // 0xB000 or 0xB800
extern std::uint8_t DisplayCode;    // 1 MDA, 2 CGA, 4/5 EGA, 7/8 VGA, or what 1A00h says
extern bool SnowCheck;              // synchronise every access with the retrace (true CGA)
extern std::uint8_t MachineModel;   // system BIOS model byte

void WriteString(std::uint8_t row, std::uint8_t col, std::uint8_t attr, std::string_view text);
void FillRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
              std::uint8_t attr, std::uint8_t ch);
void SetAttrRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
                 std::uint8_t attr);
void StoreRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
               std::uint8_t* buffer);
void RestoreRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
                 const std::uint8_t* buffer);

// One cell, read the way StoreRect reads it.
void ReadCell(std::uint8_t row, std::uint8_t col, std::uint8_t& ch, std::uint8_t& attr);

// The hardware cursor on the active page.
void SetCursorPos(std::uint8_t row, std::uint8_t col);
// Shape kept in the BIOS data area; bit 5 of the start line hides it.
void HideCursor();
void ShowCursor();

// Start-up adapter detection: sets VideoSegment, DisplayCode, SnowCheck and
// MachineModel.
void InitScreen();

// Columns of the text screen (BIOS byte 0040:004A), read anew each time.
std::uint8_t Columns();

// Back to the state before InitScreen (0xB800, code 2, no snow check, model 0).
void ResetScreen();
