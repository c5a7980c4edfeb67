#pragma once
// The relay between the terminal and the child: one poll loop over the
// terminal, the pty and the resident socket.
#include <cstdint>

namespace termhost {

// Relays until the child has exited and its output is drained.
void RunRelay();

// Deals with the signals that arrived (handlers only set flags).
void HandleSignals();

// Waits for terminal input (and the socket, and signals) for at most
// timeoutMs (-1: no limit); input goes into Host.keys. While the bar is up
// the pty is not read.
void WaitForTerminal(std::int64_t timeoutMs);

// Output of the child: to the terminal and the model; our key reporting asked
// for again when the child undid it.
void FromChild(const char* bytes, std::size_t n);

// Input for the child, written as the pty takes it.
void QueueToChild(const char* bytes, std::size_t n);

// Raw mode and key reporting on; and off again (idempotent): for good, every
// mode back to normal; for a stop, key reporting off.
bool TakeTerminal();
void GiveBackTerminal(bool forGood = true);
// For good: the unload.
void StopKeyReporting();

// The end by a signal (SIGHUP for a lost terminal): the child's terminal
// hangs up, the terminal gets its state back, the program dies of sig.
[[noreturn]] void FinishAfterSignal(int sig);

// Async-signal-safe last resort for crashes.
void CrashCleanup();

inline constexpr const char* KeyReportingOn = "\x1b[>4;2m";
inline constexpr const char* KeyReportingOff = "\x1b[>4m";
// Kitty's "disambiguate" flag, pushed while the bar is up: Esc arrives as a
// complete report, so the bar closes without the lone-Esc wait. Terminals
// without the protocol ignore both.
inline constexpr const char* KittyKeysPush = "\x1b[>1u";
inline constexpr const char* KittyKeysPop = "\x1b[<u";
void PushKittyKeys();
void PopKittyKeys();

}  // namespace termhost
