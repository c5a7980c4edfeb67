#pragma once
// The PC speaker as a record of tones. Each tone is also passed to the beep
// sink (Hooks.h).
#include <cstddef>
#include <cstdint>

namespace pc {

struct Tone {
  std::uint16_t hz;
  std::uint16_t ms;
};

void SpeakerTone(std::uint16_t hz, std::uint16_t ms);
// The BIOS beep (BEL through the console).
void SpeakerBeep();

// Tones since the reset; the record keeps the first SpeakerRecordSize.
inline constexpr std::size_t SpeakerRecordSize = 64;
std::size_t SpeakerToneCount();
Tone SpeakerToneAt(std::size_t i);  // {0, 0} beyond the record
void ResetSpeaker();

}  // namespace pc
