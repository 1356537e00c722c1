// What every platform shares: the per-thread counts. Each platform's file catches the calls
// (RealtimeCountersLinux.cpp, RealtimeCountersWindows.cpp) and reports them through the hooks.
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"
#include "RealtimeCountersThreadState.h"
#include <atomic>
#include <cstdint>

namespace
{
std::atomic<uintptr_t> codeBegin { 0 }, codeEnd { 0 };

/** The counts of this thread while it counts and is not paused, else null. */
inline RealtimeCounters::Counts* activeCounts() noexcept
{
    auto* state = RealtimeCounters::ThreadState::find();
    return state != nullptr && state->counting && state->pauseDepth == 0 ? &state->counts : nullptr;
}
} // namespace

namespace RealtimeCounters::Hooks
{
void noteAllocation() noexcept
{
    if (auto* counts = activeCounts())
        ++counts->allocations;
}

void noteFree() noexcept
{
    if (auto* counts = activeCounts())
        ++counts->frees;
}

void noteLock (const void* caller) noexcept
{
    auto* counts = activeCounts();

    if (counts == nullptr)
        return;

    ++counts->locks;
    const auto address = reinterpret_cast<uintptr_t> (caller);

    if (address >= codeBegin.load (std::memory_order_relaxed) && address < codeEnd.load (std::memory_order_relaxed))
        ++counts->locksFromCode;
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
    auto& state = ThreadState::obtain();
    state.counts = {};
    state.pauseDepth = 0;
    state.counting = true;
}

Counts stop() noexcept
{
    auto& state = ThreadState::obtain();
    state.counting = false;
    return state.counts;
}

ScopedPause::ScopedPause() noexcept { ++ThreadState::obtain().pauseDepth; }
ScopedPause::~ScopedPause() { --ThreadState::obtain().pauseDepth; }
} // namespace RealtimeCounters

