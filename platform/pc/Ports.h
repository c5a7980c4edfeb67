#pragma once
// I/O ports and the interrupt flag. The colour adapter's status port 3DAh
// is a deterministic model: each read is one tick of the beam. A frame is
// `lines` scan lines of `lineTicks` ticks; the last `hblankTicks` of each
// line are horizontal retrace (bit 0); the last `vblankLines` lines are
// vertical retrace (bits 3 and 0). Tests set the timing and the phase and
// count the reads.
#include <cstdint>

namespace pc {

std::uint8_t InPort(std::uint16_t port);
void OutPort(std::uint16_t port, std::uint8_t value);

struct RetraceTiming {
  std::uint16_t lineTicks;
  std::uint16_t hblankTicks;
  std::uint16_t lines;
  std::uint16_t vblankLines;
};
// After a reset: lines of 8 ticks (the last 2 horizontal retrace), 10 lines
// (the last 2 vertical retrace), the phase at tick 0 of line 0.
void SetRetraceTiming(const RetraceTiming& t);
RetraceTiming GetRetraceTiming();
// Tick within the frame; the next status read sees this tick, then advances.
void SetRetracePhase(std::uint32_t tick);
std::uint32_t RetracePhase();
// The status the next read will see, without advancing.
std::uint8_t PeekColourStatus();
unsigned StatusReads();
// Colour display memory (B800) accesses made while the beam, as of the last
// status read, was drawing: what shows as snow on a true CGA.
unsigned SnowAccesses();
// Called by the memory model on every B800 access (n of them at once).
void NoteColourMemoryAccess();
void NoteColourMemoryAccesses(unsigned n);

// CLI / STI. Tests check that every access ends with interrupts enabled.
void DisableInterrupts();
void EnableInterrupts();
bool InterruptsEnabled();
unsigned InterruptsDisabledCount();  // CLI executed since the reset

void ResetPorts();

}  // namespace pc
