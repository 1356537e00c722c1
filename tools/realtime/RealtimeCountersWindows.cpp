// Windows: nothing catches the calls yet, so the counters report themselves unavailable and the
// tests and host reports that need them say so. A Windows form has to catch each module apart:
// every module links its own C++ runtime and thread library statically and reaches the C heap and
// the kernel's locks through its own import table. It also cannot keep the counts in C++
// thread-locals, which MinGW emulates through malloc: a malloc catcher would call itself on each
// thread's first count (the likely cause of the hang an import-table attempt met under wine).
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"

namespace RealtimeCounters
{
bool isAvailable() noexcept { return false; }

const char* unavailableReason() noexcept
{
    return "the allocation and lock counters have no Windows form yet: each module links its runtime "
           "statically, so it needs its own import table patched, and the counts need thread-locals "
           "that MinGW does not emulate through malloc";
}

void Hooks::watchNewModules() noexcept {}
} // namespace RealtimeCounters
