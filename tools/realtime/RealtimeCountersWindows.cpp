// Windows: nothing catches the calls yet, so the counters report themselves unavailable and the
// tests and host reports that need them say so. Each module links its own C++ runtime statically,
// so there is no single allocator or lock entry point to interpose as on Linux; redirecting the
// modules' import tables is the way left to try.
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"

namespace RealtimeCounters
{
bool isAvailable() noexcept { return false; }

void Hooks::watchNewModules() noexcept {}
} // namespace RealtimeCounters
