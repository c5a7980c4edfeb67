#pragma once
// The exchange text file: the editable form of a local data file.
//
//   313 DETROIT        header: area code, one separator, city code (15 max)
//   325                one prefix per line, a remark may follow a blank
//   356
//
// Reading skips blanks and empty lines before every number; only prefixes
// 201 to 999 are taken, others are skipped. Lines end in CR, CR LF or LF;
// Ctrl-Z ends the text. Writing gives the header and one line per member,
// ascending, in the platform's text form, and nothing else.
#include <cstddef>
#include <string_view>

#include "common/PrefixRecord.h"
#include "platform/dos/DosFile.h"
#include "platform/dos/DosText.h"

// No exchange text comes near this size; reading stops there.
inline constexpr long ExchangeTextLimit = 64L * 1024 * 1024;

// Reads the whole text into rec, which starts as the empty record. False
// when a header or prefix line does not begin with a decimal number that
// fits in 16 bits, when the text holds a NUL byte (it is no text: a data
// file given in its place, for one), when it is larger than
// ExchangeTextLimit, or when the file cannot be read; rec is then not to
// be used.
bool ReadExchangeText(DosFile& f, PrefixRecord& rec);
// Why ReadExchangeText refused the text of f, in words; empty when the file
// could not be read (the system has the reason).
std::string_view TextRefusal(const DosFile& f);

// The largest text the writer makes: header, then 1024 lines of 4 digits.
inline constexpr std::size_t ExchangeTextMax =
    6 + 1 + LocalFormCityCodeMax * DosTextBytesMax + DosLineEndBytesMax + PrefixLimit * (4 + DosLineEndBytesMax);

// Writes the text for rec into out; returns its length.
std::size_t FormatExchangeText(const PrefixRecord& rec, char (&out)[ExchangeTextMax]);
