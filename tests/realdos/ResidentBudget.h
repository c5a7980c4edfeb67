#pragma once
// What NUMTRAP.COM may cost resident, measured as DOS's free memory before
// and while it is resident (its block and the block's header; the
// environment is given back): 33,952 bytes in DOSBox and on FreeDOS. The
// aim is 32 KB, which takes smaller resident code than this build has: the
// bound keeps what was won.
inline constexpr long ResidentBudgetBytes = 34 * 1024;
