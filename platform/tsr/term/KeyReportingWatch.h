#pragma once
// Spots child output that undoes the outer terminal's key reporting: a full
// reset, or a modifyOtherKeys request of the child's own. Pure.
#include <string>
#include <string_view>

namespace termhost {

// Also across reads: the last bytes of one chunk wait in tail for the next.
bool UndoesKeyReporting(std::string& tail, std::string_view chunk);

}  // namespace termhost
