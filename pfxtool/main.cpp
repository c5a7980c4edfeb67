#include "pfxtool/Run.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"

int main(int argc, char** argv) {
  DosSetCommandLine(argc, argv);
  RunPfxTool();
  DosExit(0);  // 0 on every path, errors included
}
