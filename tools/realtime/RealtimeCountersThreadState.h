#pragma once
#include "RealtimeCounters.h"

/** Each thread's counting state, kept the platform's way: a thread-local on Linux, a Win32 TLS
    slot on Windows (where C++ thread-locals are emulated through malloc, which the counters catch). */
namespace RealtimeCounters::ThreadState
{
struct State
{
    bool counting = false;
    int pauseDepth = 0;
    Counts counts;
};

/** This thread's state, or null while it has none; never allocates, so the catchers may call it. */
State* find() noexcept;

/** This thread's state, made when missing; called only outside counting. */
State& obtain() noexcept;
} // namespace RealtimeCounters::ThreadState
