#include "pfxtool/Run.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"

int main(int argc, char** argv) {
  DosSetArguments(argc, argv);
  DosConsoleBuffered();  // the run owns its output: written in large pieces
  DosExit(RunPfxTool());
}
