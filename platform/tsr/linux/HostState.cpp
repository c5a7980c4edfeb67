/*
 * Defines the single Host and rebuilds it in place, listener closed first.
 */
#include "platform/tsr/linux/HostState.h"

namespace termhost {

HostState Host;

void ResetHost() {
  CloseListener(Host.listener);
  Host.~HostState();
  new (&Host) HostState();
}

}  // namespace termhost
