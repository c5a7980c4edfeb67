#pragma once
// The "shell" numtrap runs in this benchmark: this program again, with
// BENCH_HOTKEY_CHILD set to idle (a screen with numbers, then waiting) or
// flood (lines with numbers as fast as the terminal takes them).
int HotkeyChildMain(const char* mode);
