// Build-time tool: turns the readable city list (data/cities.txt) into
// NUMTRAP.DAT, 42 records in the city form of common/PrefixRecord.h.
// Usage: mkcitydat SOURCE OUTPUT. Any fault in the source stops the tool with
// a message naming the line, and no output file is left behind.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ExchangeFiles.h"
#include "common/PrefixRecord.h"

namespace {

// Reads and checks the whole source before it touches the output. ReadSource hands each city line
// to ParseCity, which gives the exchange words to AddExchanges; WriteTable then encodes the
// records in source order, so the nth city becomes the nth record. A Fault filled in on the way
// reaches main by reference, and a non-empty text is what marks it as set.
constexpr int ExchangeMax = 999;

struct Fault {
  int line;
  std::string text;
};

bool ParseInt(const std::string& word, int& value) {
  const char* first = word.data();
  const char* last = first + word.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole word has to be used up: 2o1 converts to 2 and stops at the o, so it is refused. An
  // empty word fails too.
  return ec == std::errc() && ptr == last;
}

bool AddExchanges(PrefixRecord& rec, const std::string& word) {
  std::size_t dash = word.find('-');
  int lo = 0;
  int hi = 0;
  if (dash == std::string::npos) {
    if (!ParseInt(word, lo)) return false;
    hi = lo;
  } else if (!ParseInt(word.substr(0, dash), lo) || !ParseInt(word.substr(dash + 1), hi)) {
    return false;
  }
  // Tested before anything is added, so a refused word leaves the record as it was. 300-299 fails
  // on the order, and lo needs no upper test because hi bounds it.
  if (lo < 0 || hi > ExchangeMax || lo > hi) return false;
  for (int p = lo; p <= hi; ++p) AddPrefix(rec, p);
  return true;
}

// One city line into one record; a fault is returned in fault.text.
PrefixRecord ParseCity(const std::string& text, int line, Fault& fault) {
  PrefixRecord rec;
  std::istringstream in(text);
  std::string code;
  std::string area;
  in >> code >> area;
  int areaCode = 0;
  // A line without an area code leaves area empty and ends in the second branch, since ParseInt
  // refuses an empty word.
  if (code.size() > CityFormCityCodeMax) {
    fault = {line, "city code '" + code + "' is longer than 11 characters"};
  } else if (!ParseInt(area, areaCode) || areaCode < INT16_MIN || areaCode > INT16_MAX) {
    fault = {line, "area code '" + area + "' is not a 16-bit number"};
  }
  if (!fault.text.empty()) return rec;
  rec.AreaCode = static_cast<std::int16_t>(areaCode);
  rec.CityCode = code;
  std::string word;
  int exchanges = 0;
  while (in >> word) {
    if (!AddExchanges(rec, word)) {
      fault = {line, "'" + word + "' is not an exchange (0-999) or a range low-high"};
      return rec;
    }
    ++exchanges;
  }
  if (exchanges == 0) fault = {line, "city " + code + " has no exchanges"};
  return rec;
}

bool ReadSource(const char* path, std::vector<PrefixRecord>& records, Fault& fault) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fault = {0, std::string("cannot read: ") + std::strerror(errno)};
    return false;
  }
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // Without this a blank line ending in CR LF would be taken for a city, as the search below
    // does not skip CR.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') continue;
    records.push_back(ParseCity(text, line, fault));
    if (!fault.text.empty()) return false;
  }
  if (records.size() != CityTableSize) {
    fault = {0, "holds " + std::to_string(records.size()) + " cities, the table has 42"};
    return false;
  }
  return true;
}

// Written beside the target and renamed over it, so a failed run never
// leaves a half-written table.
bool WriteTable(const std::string& path, const std::vector<PrefixRecord>& records) {
  std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const PrefixRecord& rec : records) {
    std::uint8_t block[CityFormSize];
    EncodeCityForm(rec, block);
    ok = ok && std::fwrite(block, 1, sizeof block, f) == sizeof block;
  }
  // The close stands first so that it runs even after a failed write. It can also be the first to
  // report a full disk, because buffered bytes go out here.
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkcitydat SOURCE OUTPUT\n";
    return 2;
  }
  std::vector<PrefixRecord> records;
  Fault fault;
  if (!ReadSource(argv[1], records, fault)) {
    std::cerr << argv[1] << ':';
    if (fault.line) std::cerr << fault.line << ':';
    std::cerr << ' ' << fault.text << '\n';
    return 1;
  }
  if (!WriteTable(argv[2], records)) {
    std::cerr << argv[2] << ": cannot write: " << std::strerror(errno) << '\n';
    return 1;
  }
  return 0;
}
