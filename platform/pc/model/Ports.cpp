/*
 * Simulates the colour adapter's status port with a frame clock that moves one tick per status
 * read, not with real time. The last status read also records whether the beam was drawing, and
 * colour memory accesses reported after it count as snow if it was. An interrupt flag and a count
 * of disable calls are kept alongside.
 */
#include "platform/pc/Ports.h"

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"

namespace pc {
namespace {

constexpr RetraceTiming DefaultTiming{8, 2, 10, 2};

RetraceTiming timing = DefaultTiming;
std::uint32_t phase = 0;
unsigned statusReads = 0;
unsigned snowAccesses = 0;
bool beamDrawing = false;  // as of the last status read
bool interruptsOn = true;
unsigned cliCount = 0;

std::uint32_t FrameTicks() {
  std::uint32_t n = static_cast<std::uint32_t>(timing.lineTicks) * timing.lines;
  // The result is used as a modulus, so an empty frame still has one tick.
  return n ? n : 1;
}

std::uint8_t StatusAt(std::uint32_t tick) {
  if (timing.lineTicks == 0) return StatusNoDisplay | StatusVRetrace;
  std::uint32_t line = tick / timing.lineTicks;
  std::uint32_t inLine = tick % timing.lineTicks;
  if (line + timing.vblankLines >= timing.lines) return StatusNoDisplay | StatusVRetrace;
  if (inLine + timing.hblankTicks >= timing.lineTicks) return StatusNoDisplay;
  return 0;
}

std::uint8_t ReadColourStatus() {
  std::uint8_t s = StatusAt(phase);
  // Taken from the tick being returned, before the phase moves on.
  beamDrawing = !(s & StatusNoDisplay);
  phase = (phase + 1) % FrameTicks();
  ++statusReads;
  return s;
}

}  // namespace

std::uint8_t InPort(std::uint16_t port) {
  if (port == PortColourStatus && CurrentAdapter().hasColourStatus) return ReadColourStatus();
  return 0xFF;  // nothing answers
}

void OutPort(std::uint16_t, std::uint8_t) {}

void SetRetraceTiming(const RetraceTiming& t) {
  timing = t;
  // A shorter frame could leave the old phase past its end.
  phase %= FrameTicks();
}
RetraceTiming GetRetraceTiming() { return timing; }
void SetRetracePhase(std::uint32_t tick) { phase = tick % FrameTicks(); }
std::uint32_t RetracePhase() { return phase; }
std::uint8_t PeekColourStatus() { return StatusAt(phase); }
unsigned StatusReads() { return statusReads; }
unsigned SnowAccesses() { return snowAccesses; }

void NoteColourMemoryAccess() {
  if (beamDrawing) ++snowAccesses;
}

void NoteColourMemoryAccesses(unsigned n) {
  if (beamDrawing) snowAccesses += n;
}

void DisableInterrupts() {
  interruptsOn = false;
  ++cliCount;
}
void EnableInterrupts() { interruptsOn = true; }
bool InterruptsEnabled() { return interruptsOn; }
unsigned InterruptsDisabledCount() { return cliCount; }

void ResetPorts() {
  timing = DefaultTiming;
  phase = 0;
  statusReads = 0;
  snowAccesses = 0;
  beamDrawing = false;
  interruptsOn = true;
  cliCount = 0;
}

}  // namespace pc
