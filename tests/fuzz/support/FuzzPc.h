#pragma once
// A fresh simulated PC with NUMTRAP's start-up state, a screen filled from
// the fuzz input and keys from it, for the fuzz targets of the pop-up.
#include <cstdint>
#include <cstring>
#include <string>

#include "numtrap/popup/FieldEditor.h"
#include "numtrap/popup/NumberLog.h"
#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/tsr/sim/SimActivation.h"
#include "platform/tsr/sim/SimKit.h"

struct FuzzInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  std::uint8_t Next() { return pos < size ? data[pos++] : 0; }
};

// nyCode: the city code of record 42 (an 11-character one tests the cut)
inline void FuzzLoadCities(const char* nyCode = "NYC") {
  PrefixRecord& detroit = CityTable[1];
  detroit.AreaCode = 313;
  detroit.CityCode = "DETROIT";
  for (int p = 200; p < 1000; p += 3) AddPrefix(detroit, p);
  PrefixRecord& ny = CityTable[42];
  ny.AreaCode = 212;
  ny.CityCode = nyCode;
  for (int p = 500; p < 600; ++p) AddPrefix(ny, p);
  LocalFilePath = "LOCAL.DAT";
  LocalDisplayName = "LOCAL";
  LocalRecord.AreaCode = 313;
  for (int p = 550; p < 560; ++p) AddPrefix(LocalRecord, p);
}

inline void FuzzBoot(std::uint8_t choice) {
  static const pc::AdapterDescription* const adapters[] = {
      &pc::VgaColour25Adapter, &pc::VgaColour50Adapter, &pc::CgaAdapter, &pc::MdaAdapter};
  SimKitReset();
  SimActivationReset();
  pc::ResetPc(*adapters[choice % 4]);
  SimKeysConnect();
  ResetScreen();
  InitScreen();
  ResetStartup();
  ResetColours();
  ChooseColours();
  ResetPopupLoop();
  ResetScanner();
  ResetClassify();
  ComputeBarRow();
  DefaultAreaCode = "313";
  OutputFileName = "LOG.TXT";
  FuzzLoadCities();
}

// A cell character: mostly digits and separators so that numbers are
// common; 0xC0 and up take the next input byte as it is (any code).
inline std::uint8_t FuzzCellChar(FuzzInput& in) {
  static const char alphabet[] = "0123456789012345678901234567890123456789 -./() ----   abc";
  std::uint8_t b = in.Next();
  if (b < 0xC0) return static_cast<std::uint8_t>(alphabet[b % (sizeof alphabet - 1)]);
  return in.Next();
}

// Rows 1 .. rows of 80 cells, straight into display memory.
inline void FuzzFillScreen(FuzzInput& in, int rows) {
  for (int i = 0; i < rows * 80; ++i) {
    std::uint8_t ch = FuzzCellChar(in);
    std::uint8_t attr = in.Next();
    pc::WriteWord(VideoSegment, static_cast<std::uint16_t>(2 * i), static_cast<std::uint16_t>(ch | attr << 8));
  }
}

inline std::string FuzzScreenBytes() {
  std::string s(std::size_t(BarRow) * 160, '\0');
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char>(pc::ReadByte(VideoSegment, static_cast<std::uint16_t>(i)));
  return s;
}

// A key from one input byte: the keys the bar and the fields act on, and
// now and then any code. No '/', '\' or ':' is typed, so that a file name
// typed into "Output File:" stays in the fuzz folder.
inline SimKey FuzzKey(FuzzInput& in) {
  struct Named { std::uint8_t ch, scan; };
  static const Named named[] = {
      {13, 0x1C}, {27, 0x01}, {8, 0x0E}, {24, 0x2D}, {26, 0x2C}, {0, 59}, {0, 63}, {0, 64},
      {0, 68}, {0, 71}, {0, 72}, {0, 75}, {0, 77}, {0, 79}, {0, 80}, {0, 83}, {0, 45}};
  std::uint8_t b = in.Next();
  if (b < 2 * sizeof named / sizeof named[0]) {
    const Named& k = named[b % (sizeof named / sizeof named[0])];
    return {k.ch, k.scan, static_cast<std::uint8_t>(k.scan == 45 ? SimShiftAlt : 0)};
  }
  if (b >= 0xF0) {  // any ordinary code, or any extended key
    std::uint8_t code = in.Next();
    if (code == '/' || code == '\\' || code == ':') code = '_';
    // scan codes stop at 127: a keyboard sends nothing above (break codes)
    return b & 1 ? SimKey{0, static_cast<std::uint8_t>(code & 0x7F), 0} : SimKey{code, 0, 0};
  }
  static const char typed[] = "0123456789313555 abcXYZ.-_0123456789#$%&()!";
  return {static_cast<std::uint8_t>(typed[b % (sizeof typed - 1)]), 0, 0};
}
