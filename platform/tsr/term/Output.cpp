#include "platform/tsr/term/Output.h"

#include "platform/tsr/term/Cp437.h"
#include "platform/tsr/term/HostState.h"
#include "platform/tsr/term/PcAttr.h"
#include "platform/tsr/term/TermIo.h"

namespace termhost {

namespace {

bool Holding = false;
std::string Held;

}  // namespace

void ToTerminal(const char* bytes, std::size_t n) {
  if (Holding) {
    Held.append(bytes, n);
    return;
  }
  if (!WriteAll(Host.out, bytes, n)) Host.terminalGone = true;
}

void HoldOutput() { Holding = true; }

void ReleaseOutput() {
  Holding = false;
  std::string out;
  out.swap(Held);
  if (!out.empty()) ToTerminal(out);
}

void ToTerminal(const std::string& bytes) { ToTerminal(bytes.data(), bytes.size()); }

void ToScreen(const std::string& bytes) {
  ToTerminal(bytes);
  Host.model.Feed(bytes);
}

void ConsoleOutHook(std::uint8_t ch, std::uint8_t attr, void*) {
  std::string out;
  switch (ch) {
    case 7:  // the speaker hook sounds it
      return;
    case '\n':
      // a line end that scrolls fills the new row with the pen in force:
      // the terminal's default colours, not a band of the text's
      if (Host.resident) {
        out += "\x1b[0m";
        Host.consoleAttr = -1;
      }
      out += char(ch);
      break;
    case '\r':
    case '\b':
      out += char(ch);
      break;
    default:
      if (Host.resident && attr != Host.consoleAttr) {
        AppendPcAttrSgr(out, attr, Host.mono);
        Host.consoleAttr = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
  }
  if (Host.resident)
    ToScreen(out);
  else
    ToTerminal(out);
}

void BeepHook(std::uint16_t, std::uint16_t, void*) { ToTerminal("\a", 1); }

}  // namespace termhost
