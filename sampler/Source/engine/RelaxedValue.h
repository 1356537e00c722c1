#pragma once
#include <atomic>

// A value that one thread writes and another reads whole, with no ordering
// against other values: a relaxed atomic that still reads and assigns like a
// plain field, so settings records stay simple to use from the editor.
template <typename T>
class RelaxedValue
{
public:
    RelaxedValue() noexcept = default;
    RelaxedValue (T initial) noexcept : value (initial) {}
    RelaxedValue (const RelaxedValue& other) noexcept : value (other.get()) {}

    RelaxedValue& operator= (const RelaxedValue& other) noexcept { set (other.get()); return *this; }
    RelaxedValue& operator= (T newValue) noexcept                { set (newValue); return *this; }

    operator T() const noexcept { return get(); }

    T get() const noexcept          { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept  { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value { T {} };
};
