#pragma once
// A fresh simulated PC and every module a scan reads or writes as at load, for
// the tests and the scanner benchmark alike (no test framework needed).
#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"

namespace scanstate {

inline void ResetScanState(const pc::AdapterDescription& adapter) {
  pc::ResetPc(adapter);
  ResetScreen();
  InitScreen();
  ResetStartup();
  ResetColours();
  ResetPopupLoop();
  ResetScanner();
  ResetClassify();
}

}  // namespace scanstate
