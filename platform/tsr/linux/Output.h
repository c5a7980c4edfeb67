#pragma once
// Everything the host writes to the terminal passes here. What changes the
// screen goes into the model as well, so the model never drifts. Once the
// host has the terminal, writes never wait: everything goes through one
// fixed ring, in order, and is written as the terminal becomes writable. The
// child's output is read straight into the ring's free space; when the ring
// is full the pty is simply not read: the child blocks and nothing is lost.
// Our own bytes (the bar, modes) that find the ring full wait behind it.
#include <cstdint>
#include <string>

namespace termhost {

// Bytes that leave the screen's contents alone (modes, our own drawing that
// is undone from the model afterwards, BEL).
void ToTerminal(const std::string& bytes);
void ToTerminal(const char* bytes, std::size_t n);

// The terminal for writes that never block: a descriptor of our own on the
// same terminal (the shell outside shares the other one), else the shared
// one made non-blocking until GiveBackOutput. Queued bytes are written first.
void OpenOutput();
// How long the end of the residency waits for a terminal that does not read.
inline constexpr std::int64_t OutputDrainMs = 2000;
void GiveBackOutput();

// Writes what is queued, as much as the terminal takes now.
void FlushTerminal();
bool TerminalQueued();
// Too much waits for the terminal: the child is not read meanwhile.
bool TerminalBacklogged();

// Space in the queue for one read of the child's output (0: none now), and
// the n bytes read into it queued (the model has been fed them first).
std::size_t ChildRoom(char*& at);
void QueueChildBytes(std::size_t n);

// One non-blocking write of everything queued, for crash handlers
// (async-signal-safe).
void FlushQueuedOnce();
// The descriptor whose POLLOUT the loop waits for.
int OutputFd();
// Writes the queue out, waiting at most until deadlineMs (signals may cut
// the wait to a short one); what is left then is dropped.
void DrainTerminal(std::int64_t deadlineMs);

// Bytes that change what the screen shows: into the model too.
void ToScreen(const std::string& bytes);

// Between these, terminal output is collected and then written at once (the banner,
// drawn a character at a time through the console hook, leaves in one write).
void HoldOutput();
void ReleaseOutput();

// The PC's hooks: BIOS console output and the speaker.
void ConsoleOutHook(std::uint8_t ch, std::uint8_t attr, void* ctx);
void BeepHook(std::uint16_t hz, std::uint16_t ms, void* ctx);

}  // namespace termhost
