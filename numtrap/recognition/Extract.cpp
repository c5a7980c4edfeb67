/*
 * Joins the row's text on both sides of a number, then trims and shortens the result within the
 * same buffer.
 */
#include "numtrap/recognition/Extract.h"

#include "numtrap/recognition/Scanner.h"

void CutDescription(std::string_view row, std::uint8_t pos, std::uint8_t length,
                    ShortString<80>& description) {
  // For pos 5 and length 12, start is 4 and end 16: columns 1 to 4 and 17 onward stay.
  const std::size_t start = pos > 0 ? pos - 1u : 0u;
  const std::size_t end = start + length;
  std::string_view before = row.substr(0, start);
  std::string_view after = end < row.size() ? row.substr(end) : std::string_view();
  description = before;
  description.Append(after);

  std::string_view rest = description.View();
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.size() > DescriptionMax) rest = rest.substr(0, DescriptionMax);
  description = rest;  // Assign moves the bytes, the overlap is safe
}
