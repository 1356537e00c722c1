#pragma once

/** What a platform's catching code reports to the shared per-thread counts. Safe to call from
    inside an allocator or a lock: they touch only thread-local counters. */
namespace RealtimeCounters::Hooks
{
void noteAllocation() noexcept;
void noteFree() noexcept;
/** caller: the return address of the lock call, told apart when it lies in the code range. */
void noteLock (const void* caller) noexcept;

/** Lets the platform catch the calls of modules loaded since the last call (a plug-in's). */
void watchNewModules() noexcept;
} // namespace RealtimeCounters::Hooks
