#pragma once
// The per-user registry of resident copies: a directory only the user can
// enter, one Unix socket per resident copy. A start inside the host finds its
// copy through the socket named in the environment; both ends check that the
// other runs as the same user.
#include <cstdint>
#include <string>

namespace termhost {

inline constexpr const char* SocketEnvVar = "NUMTRAP_SOCKET";

// The registry directory, created if missing; empty (with errno set) when it
// cannot be made safe (not ours, open to others, a symbolic link).
std::string RegistryDir();

// Asks the copy named in the environment whether a copy with this identifier
// is resident there; true with its copy number if so.
bool AskResident(const char identifier[8], std::uint16_t& copyNumber);

// This copy's listening socket, bound under the lowest free copy number;
// stale sockets of copies that are gone are cleared away. -1 on failure.
struct Listener {
  int fd = -1;
  std::uint16_t copyNumber = 0;
  std::string path;
};
bool OpenListener(Listener& l);
void CloseListener(Listener& l);  // closes and removes the socket

// Answers one connection on the listening socket: the resident copy's
// number when the identifier matches and the copy is live.
void AnswerOne(const Listener& l, const char identifier[8], bool live);

}  // namespace termhost
