#pragma once
// What NUMTRAP.COM may cost resident, measured as DOS's free memory before
// and while it is resident (its block and the block's header; the
// environment is given back): 31,616 bytes in DOSBox and on FreeDOS, within
// the aim of 32 KB, which the bound keeps.
inline constexpr long ResidentBudgetBytes = 32 * 1024;
