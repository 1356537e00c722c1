#pragma once
#include <atomic>

// Raises an atomic to at least `value` without a lock; the meters' readers
// lower it again by exchanging it with 0.
inline void raiseAtomicMaximum (std::atomic<float>& target, float value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (value > current && ! target.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}
