// The banner box after the installation, console output through the BIOS
// in attributes set as it goes. Drawn once, before the program stays
// resident: start-up code.
#include <string_view>

#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Console.h"
#include "numtrap/resident/Resident.h"
#include "numtrap/resident/Startup.h"

namespace {

// Code page 437 box characters.
constexpr char TopLeft = char(201), TopRight = char(187), BottomLeft = char(200),
               BottomRight = char(188), Horizontal = char(205), Vertical = char(186);
constexpr std::size_t BoxInner = 46;

void Write(std::uint8_t attr, std::string_view text) {
  ConsoleAttr = attr;
  ConsoleWriteText(text);
}

void Border(char left, char right) {
  ConsoleAttr = FrameColor;
  ConsoleWriteText(std::string_view(&left, 1));
  for (std::size_t i = 0; i < BoxInner; ++i) ConsoleWriteText(std::string_view(&Horizontal, 1));
  ConsoleWriteText(std::string_view(&right, 1));
  ConsoleWriteText("\n");
}

void InnerLine(std::string_view text) {
  Write(FrameColor, std::string_view(&Vertical, 1));
  Write(BarColor, text);
  Write(FrameColor, std::string_view(&Vertical, 1));
  ConsoleWriteText("\n");
}

}  // namespace

void DrawBanner() {
  CheckVideoMode();
  Write(FrameColor, "\n");
  Border(TopLeft, TopRight);
  ShortString<BoxInner> name(" ");
  name.Append(ProgramName);
  name.Append(VersionText);
  while (name.Length() < BoxInner) name.Append(' ');
  InnerLine(name.View());
  InnerLine("        Control-LeftShift-A to activate.      ");
  Border(BottomLeft, BottomRight);
  ConsoleAttr = BarColor;
}
