#pragma once
// The terminal host's state, in one place.
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tsr/Kit.h"
#include "platform/tsr/linux/Answers.h"
#include "platform/tsr/linux/Child.h"
#include "platform/tsr/linux/HotKeyHint.h"
#include "platform/tsr/linux/KeyInput.h"
#include "platform/tsr/linux/KeyMap.h"
#include "platform/tsr/linux/OutRing.h"
#include "platform/tsr/linux/Registry.h"
#include "platform/tsr/linux/Renderer.h"
#include "termmodel/ScreenModel.h"

namespace termhost {

inline constexpr int KitSlots = 6;
// Rows of 80 cells that one 32 KiB display memory window holds.
inline constexpr int MaxPcRows = 204;

struct HostState {
  // the kit's slots and the identifier kept for the installation
  KitRoutine routines[KitSlots] = {};
  KitNoticeRoutine notices[KitSlots] = {};
  char identifier[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  // the outer terminal
  int in = 0, out = 1;
  int outFd = -1;               // non-blocking writes to the terminal, once it is ours
  int outFlagsToRestore = -1;   // out's flags, when it had to be made non-blocking itself
  OutRing ring;                 // what the terminal has not taken yet
  std::string overflow;         // our own bytes that found the ring full, from overflowAt
  std::size_t overflowAt = 0;
  termios saved{};
  bool raw = false;
  bool terminalGone = false;  // a write failed: hung up
  bool keyReporting = false;  // we asked for modifyOtherKeys
  bool kittyPushed = false;   // our kitty flags are on the terminal's stack (bar up)
  int rows = 25, cols = 80;
  bool mono = false;
  std::uint16_t displaySeg = 0xB800;

  // residency
  bool resident = false;
  bool hotLive = false;
  bool unloadRequested = false;
  bool unloaded = false;
  HotKey hot;
  Listener listener;

  // the child and what passes between it and the terminal
  Child child;
  bool childExited = false;
  int childStatus = 0;  // as a shell reports it, once childExited
  bool ptyEof = false;
  termmodel::ScreenModel model{25, 80};
  KeyInput keys;
  std::string toChild;
  AnswerFilter answers;  // the terminal's answers to our queries, out of its input
  HintWait hint;

  // the activation
  bool inPopup = false;
  bool bellPending = false;  // a bell held back until the child's sequence ends
  bool resized = false;
  RenderState render;
  int consoleAttr = -1;  // attribute of the last console character sent
};

extern HostState Host;

// Back to the state before KitStartup (tests).
void ResetHost();

}  // namespace termhost
