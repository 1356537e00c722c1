#pragma once
// Counts heap calls and mutex locks made by a thread while it has counting
// switched on, by interposing the C allocator and pthread_mutex_lock for the
// whole test program. Include this header in exactly one test file. The
// sanitizers interpose the same functions, so sanitizer builds leave it out.
#include <dlfcn.h>
#include <pthread.h>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TOVARU_REAL_TIME_COUNTERS 0
#else
 #define TOVARU_REAL_TIME_COUNTERS 1
#endif

namespace realtime
{
// Constant-initialised, so reading them needs no thread-local set-up (which
// could itself allocate).
inline thread_local bool counting = false;
inline thread_local long allocations = 0;
inline thread_local long frees = 0;
inline thread_local long locks = 0;

struct Counts
{
    long allocations = 0, frees = 0, locks = 0;
};

// Counts what the calling thread does while `work` runs.
template <typename Work>
Counts count (Work&& work)
{
    allocations = frees = locks = 0;
    counting = true;
    work();
    counting = false;
    return { allocations, frees, locks };
}
} // namespace realtime

#if TOVARU_REAL_TIME_COUNTERS
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size) noexcept
{
    realtime::allocations += realtime::counting ? 1 : 0;
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    realtime::allocations += realtime::counting ? 1 : 0;
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size) noexcept
{
    realtime::allocations += realtime::counting ? 1 : 0;
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    realtime::allocations += realtime::counting ? 1 : 0;
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    return memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    *result = memalign (alignment, size);
    return *result != nullptr || size == 0 ? 0 : 12 /* ENOMEM */;
}

void free (void* pointer) noexcept
{
    realtime::frees += (realtime::counting && pointer != nullptr) ? 1 : 0;
    __libc_free (pointer);
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    using Lock = int (*) (pthread_mutex_t*);
    static std::atomic<Lock> real { nullptr };
    auto next = real.load();
    if (next == nullptr)
    {
        next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        real = next;
    }
    realtime::locks += realtime::counting ? 1 : 0;
    return next (mutex);
}
}
#endif
