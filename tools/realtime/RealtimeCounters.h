#pragma once
#include <cstdint>

/** Counts heap activity (malloc, calloc, realloc, aligned allocations and
    free, which also catches operator new and delete) and mutex locks
    (pthread_mutex_lock/trylock, rwlocks; on Windows also critical sections
    and slim reader/writer locks) made by the calling thread while counting
    is on. Link the tovaru_realtime_counters object library, which catches
    those functions in the executable that links it (RealtimeCountersLinux.cpp,
    RealtimeCountersWindows.cpp); in sanitizer builds the catching is compiled
    out and isAvailable() is false. */
namespace RealtimeCounters
{
struct Counts
{
    int64_t allocations = 0;
    int64_t frees = 0;
    int64_t locks = 0;
    int64_t locksFromCode = 0;   // the locks taken by code in the range given to countLocksFromCode
};

bool isAvailable() noexcept;

/** Why counting is off where isAvailable() is false, for a test's skip message. */
const char* unavailableReason() noexcept;

/** Whether locks taken inside a module loaded at run time (a plug-in) are counted too. Not on
    Windows: each module carries its own thread library, whose uncontended locks call nothing
    that can be caught from outside. */
bool seesLocksInLoadedModules() noexcept;

/** Locks called directly from code in [begin, end) (a loaded library's machine code, say) are
    also counted apart, in locksFromCode. Process-wide; empty by default. */
void countLocksFromCode (const void* begin, const void* end) noexcept;

/** Starts counting on this thread from zero. */
void start() noexcept;

/** Stops counting on this thread and returns what it saw. */
Counts stop() noexcept;

/** While one exists, this thread's activity is not counted (for a call the test allows). */
class ScopedPause
{
public:
    ScopedPause() noexcept;
    ~ScopedPause();
    ScopedPause (const ScopedPause&) = delete;
    ScopedPause& operator= (const ScopedPause&) = delete;
};
} // namespace RealtimeCounters
