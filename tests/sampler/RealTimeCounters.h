#pragma once
// Counts heap calls and mutex locks made by a thread while `work` runs, through
// the counters that catch the C allocator and the thread library's locks in
// the whole test program (tools/realtime: on Linux by interposing them, on
// Windows through the import table and the linker). The sanitizers own the
// same functions, so sanitizer builds count nothing.
#include "RealtimeCounters.h"

namespace realtime
{
struct Counts
{
    long allocations = 0, frees = 0, locks = 0;
};

inline bool available() noexcept { return RealtimeCounters::isAvailable(); }

template <typename Work>
Counts count (Work&& work)
{
    RealtimeCounters::start();
    work();
    const auto counts = RealtimeCounters::stop();
    return { (long) counts.allocations, (long) counts.frees, (long) counts.locks };
}
} // namespace realtime
