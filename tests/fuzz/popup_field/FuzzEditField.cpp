// EditField in every mode over any screen, with any starting text and any
// keys: it ends, the bar row is exactly as before, Esc gives the text back
// unchanged, a text accepted keeps to its length and its key set (no field
// changes the case of what is typed).
#include "tests/fuzz/support/FuzzFile.h"
#include "tests/fuzz/support/FuzzPc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterFuzzFolder();
  FuzzInput in{data, size};
  FuzzBoot(in.Next());
  const auto mode = static_cast<FieldMode>(in.Next() % 6);
  const bool digits = in.Next() & 1;
  const std::uint8_t maxLength = static_cast<std::uint8_t>(1 + in.Next() % 60);
  const std::uint8_t column = static_cast<std::uint8_t>(1 + in.Next() % (81 - maxLength));
  ShortString<80> text;
  const int startLength = in.Next() % (maxLength + 1);
  for (int i = 0; i < startLength; ++i) {
    char c = static_cast<char>(32 + in.Next() % 94);
    if (digits) c = static_cast<char>('0' + c % 10);
    text.Append(c);
  }
  const int keys = in.Next() % 48;
  for (int i = 0; i < keys; ++i) SimKeysAdd(FuzzKey(in));
  FuzzFillScreen(in, BarRow);

  const std::string before = FuzzScreenBytes();
  const ShortString<80> original = text;
  bool escaped = false;
  EditField(text, digits ? DigitKeys : TextKeys, maxLength, escaped, mode, column);

  FUZZ_CHECK(FuzzScreenBytes() == before);
  if (escaped) {
    FUZZ_CHECK(text.View() == original.View());
    return 0;
  }
  FUZZ_CHECK(text.Length() <= maxLength);
  for (std::size_t i = 0; i < text.Length(); ++i) {
    const auto c = static_cast<std::uint8_t>(text.text[i]);
    FUZZ_CHECK(c >= 32 && c <= 125);
    if (digits) FUZZ_CHECK(c >= '0' && c <= '9');
  }
  if (mode == FieldMode::Number) FUZZ_CHECK(text.Length() >= 10 || maxLength < 10);
  if (mode == FieldMode::AreaCode || mode == FieldMode::DefaultAreaCode)
    FUZZ_CHECK(text.Length() >= 3 || maxLength < 3);
  return 0;
}
