// The console of a command-line program: DOS standard output (handle 1),
// where a batch file can redirect it.
#include "platform/realdos/dos/Dos.h"
#include "platform/realdos/console/ConsolePut.h"

namespace {
constexpr std::uint16_t StandardOutput = 1;
constexpr std::size_t Chunk = 0x4000;
}  // namespace

void realdos::ConsolePut(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    std::uint16_t put = 0;
    const std::size_t want = text.size() - done < Chunk ? text.size() - done : Chunk;
    // a full disk behind a redirection drops the rest, as a closed pipe does
    if (!DosWriteHandle(StandardOutput, text.data() + done, std::uint16_t(want), put) || put == 0) return;
    done += put;
  }
}
