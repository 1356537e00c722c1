#include "RealtimeCounters.h"
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TOVARU_COUNTERS_INTERPOSE 0
#else
 #define TOVARU_COUNTERS_INTERPOSE 1
#endif

namespace
{
// Plain thread-locals of the executable: static TLS, so reading them never allocates.
thread_local bool counting = false;
thread_local int pauseDepth = 0;
thread_local RealtimeCounters::Counts counts;
std::atomic<uintptr_t> codeBegin { 0 }, codeEnd { 0 };

inline bool active() noexcept { return counting && pauseDepth == 0; }
inline void noteAllocation() noexcept { if (active()) ++counts.allocations; }
inline void noteFree() noexcept { if (active()) ++counts.frees; }

inline void noteLock (const void* caller) noexcept
{
    if (! active())
        return;

    ++counts.locks;
    const auto address = reinterpret_cast<uintptr_t> (caller);

    if (address >= codeBegin.load (std::memory_order_relaxed) && address < codeEnd.load (std::memory_order_relaxed))
        ++counts.locksFromCode;
}
} // namespace

namespace RealtimeCounters
{
bool isAvailable() noexcept { return TOVARU_COUNTERS_INTERPOSE != 0; }

void countLocksFromCode (const void* begin, const void* end) noexcept
{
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

#if TOVARU_COUNTERS_INTERPOSE
namespace
{
// The real lock functions, looked up on first use (a lock may come before static initialisation).
template <typename Function>
Function realFunction (Function& cache, const char* name) noexcept
{
    if (cache == nullptr)
        cache = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    return cache;
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwLockFunction = int (*) (pthread_rwlock_t*);
MutexFunction realMutexLock = nullptr, realMutexTryLock = nullptr;
RwLockFunction realReadLock = nullptr, realWriteLock = nullptr;
} // namespace

extern "C"
{
void* __libc_malloc (size_t) noexcept;
void* __libc_calloc (size_t, size_t) noexcept;
void* __libc_realloc (void*, size_t) noexcept;
void* __libc_memalign (size_t, size_t) noexcept;
void __libc_free (void*) noexcept;

void* malloc (size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void free (void* pointer) noexcept
{
    if (pointer != nullptr)
        noteFree();

    __libc_free (pointer);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof (void*) != 0)
        return EINVAL;

    noteAllocation();
    auto* memory = __libc_memalign (alignment, size);

    if (memory == nullptr)
        return ENOMEM;

    *result = memory;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    noteLock (__builtin_return_address (0));
    return realFunction (realMutexLock, "pthread_mutex_lock") (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    noteLock (__builtin_return_address (0));
    return realFunction (realMutexTryLock, "pthread_mutex_trylock") (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    noteLock (__builtin_return_address (0));
    return realFunction (realReadLock, "pthread_rwlock_rdlock") (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    noteLock (__builtin_return_address (0));
    return realFunction (realWriteLock, "pthread_rwlock_wrlock") (lock);
}
} // extern "C"
#endif
