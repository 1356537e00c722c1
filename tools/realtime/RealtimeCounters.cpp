// What every platform shares: the per-thread counts. Each platform's file catches the calls
// (RealtimeCountersLinux.cpp, RealtimeCountersWindows.cpp) and reports them through the hooks.
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"
#include <atomic>
#include <cstdint>

namespace
{
// Plain thread-locals of the executable: static TLS, so reading them never allocates.
thread_local bool counting = false;
thread_local int pauseDepth = 0;
thread_local RealtimeCounters::Counts counts;
std::atomic<uintptr_t> codeBegin { 0 }, codeEnd { 0 };

inline bool active() noexcept { return counting && pauseDepth == 0; }
} // namespace

namespace RealtimeCounters::Hooks
{
void noteAllocation() noexcept { if (active()) ++counts.allocations; }
void noteFree() noexcept { if (active()) ++counts.frees; }

void noteLock (const void* caller) noexcept
{
    if (! active())
        return;

    ++counts.locks;
    const auto address = reinterpret_cast<uintptr_t> (caller);

    if (address >= codeBegin.load (std::memory_order_relaxed) && address < codeEnd.load (std::memory_order_relaxed))
        ++counts.locksFromCode;
}
} // namespace RealtimeCounters::Hooks

namespace RealtimeCounters
{
void countLocksFromCode (const void* begin, const void* end) noexcept
{
    Hooks::watchNewModules();
    codeBegin = reinterpret_cast<uintptr_t> (begin);
    codeEnd = reinterpret_cast<uintptr_t> (end);
}

void start() noexcept
{
    counts = {};
    pauseDepth = 0;
    counting = true;
}

Counts stop() noexcept
{
    counting = false;
    return counts;
}

ScopedPause::ScopedPause() noexcept { ++pauseDepth; }
ScopedPause::~ScopedPause() { --pauseDepth; }
} // namespace RealtimeCounters

