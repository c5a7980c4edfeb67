#pragma once
// What every PFXTOOL run shares: the banner, the usage text, the error exit,
// the prefix listing and the closing report. All of it goes to the console.
#include <cstdint>
#include <string_view>

#include "common/PrefixRecord.h"

// The record the command reads, changes and writes, what the listing
// counted, and the run's exit status; reset by ResetFrame.
extern PrefixRecord WorkingRecord;
extern std::uint16_t PrefixCount;
extern std::uint16_t ListingColumn;
extern int ExitStatus;
void ResetFrame();

// Exit statuses: the job done, an error message, a usage text because the
// arguments are wrong.
inline constexpr int StatusDone = 0;
inline constexpr int StatusError = 1;
inline constexpr int StatusUsage = 2;

void WriteBanner();
// The usage text asked for, on the ordinary output.
void WriteUsage();
// --help: the usage text, then what it leaves out, on the ordinary output.
void WriteHelp();
// The usage text because the arguments are wrong: on the error stream,
// exit status 2.
void UsageError();
// An empty line, the message, two empty lines, on the error stream; exit
// status 1. The command then returns: nothing is written after it.
void ErrorExit(std::string_view message);
// The same for a file that could not be used, then why (DosWhy.h): the
// system's reason of the last failed file call, or the one given.
void ErrorExit(std::string_view message, std::string_view file);
void ErrorExit(std::string_view message, std::string_view file, std::string_view reason);

// Every member of WorkingRecord's prefixes in ascending order, each followed
// by a blank, 15 to a line; a last partial line is left open. Sets PrefixCount.
void ListPrefixes();
// The listing, then the start of the report: line end, empty line, the area
// code and city code lines. The command's own lines follow.
void WriteReportHead();
// A report line made of a label and a value, e.g. DataFileLabel + name.
inline constexpr std::string_view DataFileLabel = "Data File  : ";
inline constexpr std::string_view TextFileLabel = "Text File  : ";
void WriteReportLine(std::string_view label, std::string_view value);
// The closing line: PrefixCount + " Prefixes in area code".
void WriteCountLine();
