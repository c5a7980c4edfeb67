#pragma once
// The resident frame: going resident through the kit, the pop-up entry the
// kit calls on the hot key, and the banner and removal notice.
#include <cstdint>

// The BIOS video mode, as last read by CheckVideoMode.
extern std::uint16_t VideoMode;
// Cursor of display page 0 when the activation began: row in the high byte,
// column in the low byte, both from 0.
extern std::uint16_t SavedCursorPos;
// Cursor shape then: start scan line in the high byte, end line in the low.
extern std::uint16_t SavedCursorShape;

// The installation, after the start-up has accepted everything: hands the
// routines to the kit and goes resident with Ctrl+LeftShift+A. True once the
// residency is over; false after printing the failure message when the kit
// refused (the program then ends with an error status).
bool Install();

// Kit slot 2: one activation of the hot key.
void PopupEntry();
// Kit slot 5: the banner (removed false) or the removal notice (true).
void NoticeRoutine(bool removed);
// The banner box. It is start-up code, which a DOS program gives back when
// it goes resident: Install lends it to NoticeRoutine for the one drawing
// at the installation, and NoticeRoutine lets go of it before it draws.
void DrawBanner();
extern void (*BannerToDraw)();

void SaveCursor();
void CheckVideoMode();
void RestoreCursor();

// Back to the state of a fresh load, for the tests.
void ResetResident();
