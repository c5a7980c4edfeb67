#pragma once
// PFXTOOL's commands. Each makes all of its checks before it writes a file;
// every failure ends in ErrorExit and leaves existing files as they were.

// a and r: PFXTOOL a|r DataFile Prefix [Prefix ...]
void AddCommand();
void RemoveCommand();
// p: PFXTOOL p DataFile
void PrintCommand();
// c and d: PFXTOOL c TextFile DataFile
void CreateCommand();
// t: PFXTOOL t DataFile TextFile
void TextCommand();

// Messages shared by the commands.
inline constexpr const char* DataFileNotWritten = "Unable to write Data File.";
inline constexpr const char* DataFileBusy = "Data File in use.";
// Why a file is no local data file (the line after the message on Linux).
inline constexpr const char* NoLocalDataFile = "more than 146 bytes: no local data file";
