// The ColourScheme and its choice at load time.
#include "numtrap/resident/Colours.h"

#include "platform/pc/Memory.h"

namespace {

constexpr std::uint8_t MonoMode = 7;

struct Scheme {
  std::uint8_t bar, alert, ok, notice, frame, key;
};

// Background nibble first: 0x1B is bright cyan on blue, 0x4F bright white on red.
constexpr Scheme ColourScheme = {0x1B, 0x4F, 0x2F, 0x0F, 0x1F, 0x1E};
// Inverse video for everything but the notice.
constexpr Scheme MonoScheme = {0x70, 0x70, 0x70, 0x0F, 0x70, 0x70};

void Apply(const Scheme& s) {
  BarColor = s.bar;
  AlertColor = s.alert;
  OkColor = s.ok;
  NoticeColor = s.notice;
  FrameColor = s.frame;
  KeyColor = s.key;
}

}  // namespace

// Initialised from constants, so the six colours already hold the colour scheme before
// ChooseColours runs.
std::uint8_t BarColor = ColourScheme.bar;
std::uint8_t AlertColor = ColourScheme.alert;
std::uint8_t OkColor = ColourScheme.ok;
std::uint8_t NoticeColor = ColourScheme.notice;
std::uint8_t FrameColor = ColourScheme.frame;
std::uint8_t KeyColor = ColourScheme.key;

// Has to run after ConsoleStartup, which may switch a graphics screen to mode 3; mode 7 is left
// alone there and still selects MonoScheme here.
void ChooseColours() {
  Apply(pc::BdaByte(pc::BdaVideoMode) == MonoMode ? MonoScheme : ColourScheme);
}

void ResetColours() { Apply(ColourScheme); }
