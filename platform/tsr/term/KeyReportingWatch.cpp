/*
 * Searches each chunk, and the seam between it and the bytes kept from earlier chunks, for the
 * listed sequences.
 */
#include "platform/tsr/term/KeyReportingWatch.h"

namespace termhost {
namespace {

constexpr std::string_view Patterns[] = {"\x1b" "c", "\x1b[>4"};
constexpr std::size_t Keep = 3;  // the longest pattern but one byte

bool Holds(std::string_view s) {
  for (std::string_view p : Patterns)
    if (s.find(p) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool UndoesKeyReporting(std::string& tail, std::string_view chunk) {
  std::string seam = tail;
  seam.append(chunk.substr(0, Keep));
  const bool found = Holds(seam) || Holds(chunk);
  if (chunk.size() >= Keep) {
    tail.assign(chunk.substr(chunk.size() - Keep));
  } else {
    // Short chunks add to the old tail, so a sequence arriving one byte at a time is still found.
    tail.append(chunk);
    if (tail.size() > Keep) tail.erase(0, tail.size() - Keep);
  }
  return found;
}

}  // namespace termhost
