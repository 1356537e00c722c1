// Windows: nothing catches the calls yet, so the counters report themselves unavailable and the
// tests that need them skip. (Each module links its own C++ runtime statically, so there is no
// single allocator or lock entry point to interpose as on Linux.)
#include "RealtimeCounters.h"

namespace RealtimeCounters
{
bool isAvailable() noexcept { return false; }
} // namespace RealtimeCounters
