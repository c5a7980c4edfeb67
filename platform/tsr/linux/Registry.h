#pragma once
// The per-user registry of resident copies: a directory only the user can
// enter, one Unix socket per resident copy. A start inside the host finds its
// copy through the socket named in the environment; both ends check that the
// other runs as the same user. Nothing here ever waits long: a copy that is
// stopped or flooded with connections neither hangs a start nor the relay.
#include <poll.h>

#include <cstdint>
#include <string>

namespace termhost {

inline constexpr const char* SocketEnvVar = "NUMTRAP_SOCKET";

// The registry directory, created if missing: under XDG_RUNTIME_DIR, else
// $TMPDIR (or /tmp)/numtrap-UID, else under the user's cache folder, else a
// fresh private folder in $TMPDIR. A candidate is passed over when it cannot
// be made safe (not ours, open to others, a symbolic link) or when its path
// leaves no room for a socket's name. Empty (errno set) when none serves.
// fresh is set when the folder is this copy's alone (removed with it).
std::string RegistryDir(bool* fresh = nullptr);

// What the copy named in the environment says: resident (with its copy
// number), absent, or nothing in time (stopped, flooded): then this start
// goes on as if no copy were resident.
enum class Residency { Absent, Resident, Silent };
Residency AskResidency(const char identifier[8], std::uint16_t& copyNumber);
inline bool AskResident(const char identifier[8], std::uint16_t& copyNumber) {
  return AskResidency(identifier, copyNumber) == Residency::Resident;
}
// How long a start waits for the whole answer.
inline constexpr int AskDeadlineMs = 500;

// A connection to the resident copy's socket, read as it comes.
struct Client {
  int fd = -1;
  std::int64_t deadlineMs = 0;  // the whole request, from the accept
  std::string request;
};
inline constexpr int MaxClients = 8;         // more at a time are closed at once
inline constexpr int ClientDeadlineMs = 1000;

// This copy's listening socket, bound under the lowest free copy number. A
// number is held by a lock on its lock file for as long as the copy lives, so
// choosing one never depends on another copy answering; the sockets of
// copies that are gone are cleared away on the way.
struct Listener {
  int fd = -1;
  std::uint16_t copyNumber = 0;
  std::string path;
  int lockFd = -1;
  int dirFd = -1;        // the folder, held open (the log's locks live there too)
  std::string freshDir;  // our own folder, removed with the socket
  Client clients[MaxClients];
};
bool OpenListener(Listener& l);
// The same in two steps: the number and the socket's name, then (after the
// shell's fork, which need not wait for it) the socket bound and listening.
bool ReserveListener(Listener& l);
bool Listen(Listener& l);
void CloseListener(Listener& l);  // closes and removes the socket and the number's lock

// The descriptors to poll for the registry (the listener, then each client);
// returns how many were put into fds (at most 1 + MaxClients).
int RegistryPollFds(const Listener& l, pollfd* fds);
// Deals with what those descriptors reported, without waiting: new
// connections accepted (or closed beyond the limit), requests read, answers
// sent (the copy's number when the identifier matches and the copy is live),
// clients past their deadline closed.
void ServeRegistry(Listener& l, const pollfd* fds, int n, const char identifier[8], bool live,
                   std::int64_t nowMs);
// Milliseconds until the next client deadline; -1 when none waits.
std::int64_t RegistryWaitMs(const Listener& l, std::int64_t nowMs);

}  // namespace termhost
