#pragma once

#include <pthread.h>

// JACK ends its process thread with an asynchronous pthread_cancel whenever the
// device closes, and a routing change closes and reopens it. A cancel that lands
// inside a function that may not throw (JUCE's lock, our noexcept helpers) makes
// the unwinder call std::terminate. Switched to deferred cancellation, the
// thread finishes the block it is in and ends at JACK's next wait.
// Real-time safe: one atomic update of the thread's own flags.
inline void deferCancellationOfThisThread() noexcept
{
    pthread_setcanceltype (PTHREAD_CANCEL_DEFERRED, nullptr);
}
