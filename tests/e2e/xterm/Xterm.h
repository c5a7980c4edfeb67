// A real terminal emulator: xterm on an X server of its own (Xvfb), keys
// typed as X key events (xdotool, through the XTEST extension, as a keyboard
// would), the screen read back as pixels (the server's frame buffer) and as
// text (xterm's own print of its screen). Every wait polls with a limit;
// every process is ended by its id.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Xvfb on a display number it picks itself (-displayfd), so that servers of
// tests run side by side never meet; its screen memory-mapped into a file.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Up() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }  // ":N"
  // The pixels of the whole screen (the frame buffer past its header).
  std::vector<std::uint8_t> Pixels() const;

 private:
  pid_t pid_ = -1;
  std::string dir_, display_;
};

// Pixels that differ between two screenshots, as "N pixels differ, the
// first at x,y"; empty when they are the same.
std::string PixelDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

class Xterm {
 public:
  // xterm, 80x25 of the server's built-in "fixed" font at the top left,
  // running command through /bin/sh in dir; more X resources (-xrm) after
  // the tier's own (the print of the screen, bound to Ctrl+Alt+P).
  Xterm(const XServer& x, const std::string& dir, const std::string& command,
        const std::vector<std::string>& resources = {});
  ~Xterm();  // ends xterm by its process id
  Xterm(const Xterm&) = delete;
  Xterm& operator=(const Xterm&) = delete;

  // The window is mapped and has the keyboard focus.
  bool Ready() const { return !window_.empty(); }
  // X key names as xdotool takes them ("ctrl+shift+a", "Escape").
  void Keys(const std::vector<std::string>& keys) const;
  void Type(const std::string& text) const;
  // Any xdotool command line (keys and text in one go, no pause between).
  void Xdotool(const std::vector<std::string>& args) const;

  // The 25 rows as xterm prints them (trailing blanks cut); empty on failure.
  std::vector<std::string> Text() const;
  std::string Row(int row) const;  // 1-based
  int RowOf(const std::string& text) const;  // 1-based, 0 when not shown
  bool WaitFor(const std::string& text) const;
  bool WaitForRow(int row, const std::string& text) const;
  bool WaitGone(const std::string& text) const;
  std::string Dump() const;  // the text, for failure messages

  // A screenshot once the screen has stopped changing (two looks alike).
  std::vector<std::uint8_t> StillPixels() const;
  // Waits until the screen is want again; "" then, else what differs.
  std::string WaitPixels(const std::vector<std::uint8_t>& want) const;

 private:
  const XServer& x_;
  pid_t pid_ = -1;
  std::string printPrefix_, window_;
};

}  // namespace e2e
