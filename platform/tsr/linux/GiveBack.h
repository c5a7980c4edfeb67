#pragma once
// The bytes that hand the terminal back in its ordinary state, whatever the
// child left in force: main screen, cursor shown, no scroll region, no mouse,
// focus or paste reports, normal keypad and cursor keys, no key reporting
// (each screen's kitty flags popped), the titles the child pushed popped,
// default pen; an unfinished string ended first. Built into a fixed buffer from the model's modes alone, so that
// a crash handler can use it too (no allocation).
#include <cstddef>

#include "termmodel/ScreenModel.h"

namespace termhost {

struct GiveBackBytes {
  char bytes[512];
  std::size_t size = 0;
};

// What our own side has in force on top of the child's: modifyOtherKeys and
// the kitty flags pushed while the bar is up.
struct OwnKeyReporting {
  bool modifyOtherKeys = false;
  bool kittyPushed = false;
};

void BuildGiveBack(const termmodel::ScreenModel& m, OwnKeyReporting own, GiveBackBytes& out);

}  // namespace termhost
