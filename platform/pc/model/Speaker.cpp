/*
 * Records the first SpeakerRecordSize tones and passes each one to the host's beep hook when it is
 * set.
 */
#include "platform/pc/Speaker.h"

#include "platform/pc/model/Hooks.h"

namespace pc {
namespace {
Tone record[SpeakerRecordSize];
std::size_t toneCount = 0;
}  // namespace

void SpeakerTone(std::uint16_t hz, std::uint16_t ms) {
  if (toneCount < SpeakerRecordSize) record[toneCount] = Tone{hz, ms};
  // Counts on when the record is full, so the count can exceed the tones stored.
  ++toneCount;
  const PcHooks& h = GetPcHooks();
  if (h.beep) h.beep(hz, ms, h.ctx);
}

// The BIOS beep: about 896 Hz for half a second.
void SpeakerBeep() { SpeakerTone(896, 500); }

std::size_t SpeakerToneCount() { return toneCount; }

Tone SpeakerToneAt(std::size_t i) {
  return i < toneCount && i < SpeakerRecordSize ? record[i] : Tone{0, 0};
}

void ResetSpeaker() { toneCount = 0; }

}  // namespace pc
