// Windows: nothing catches the calls, so the counters report themselves unavailable and the tests
// and host reports that need them say so. Each module links its own C++ runtime and its own thread
// library statically, so there is no single allocator or lock entry point to interpose as on Linux,
// and the thread-locals the counts live in are emulated by MinGW through malloc, so a catcher on
// malloc would recurse into itself on each thread's first call.
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"

namespace RealtimeCounters
{
bool isAvailable() noexcept { return false; }

const char* unavailableReason() noexcept
{
    return "the allocation and lock counters have no Windows form: each module links its own runtime "
           "and thread library statically, so no single malloc or mutex entry point can be interposed";
}

void Hooks::watchNewModules() noexcept {}
} // namespace RealtimeCounters
