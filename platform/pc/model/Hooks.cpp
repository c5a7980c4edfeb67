/*
 * Keeps one copied set of host hooks, null until a host sets them.
 */
#include "platform/pc/model/Hooks.h"

namespace pc {
namespace {
PcHooks hooks;
}

void SetPcHooks(const PcHooks& h) { hooks = h; }
const PcHooks& GetPcHooks() { return hooks; }
void ResetHooks() { hooks = PcHooks{}; }

}  // namespace pc
