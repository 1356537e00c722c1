// Linux: the counted functions are interposed in the executable; each counts, then calls glibc's
// own (the __libc_ entry points, or the next definition found by the dynamic linker).
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"
#include "RealtimeCountersThreadState.h"
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TOVARU_COUNTERS_INTERPOSE 0
#else
 #define TOVARU_COUNTERS_INTERPOSE 1
#endif

namespace RealtimeCounters
{
bool isAvailable() noexcept { return TOVARU_COUNTERS_INTERPOSE != 0; }

const char* unavailableReason() noexcept { return "counting is off in sanitizer builds"; }

bool seesLocksInLoadedModules() noexcept { return isAvailable(); }

// Interposition already covers every module the dynamic linker loads.
void Hooks::watchNewModules() noexcept {}

namespace
{
// A plain thread-local of the executable: static TLS, so reading it never allocates.
thread_local ThreadState::State threadState;
} // namespace

ThreadState::State* ThreadState::find() noexcept { return &threadState; }
ThreadState::State& ThreadState::obtain() noexcept { return threadState; }
} // namespace RealtimeCounters

#if TOVARU_COUNTERS_INTERPOSE
using namespace RealtimeCounters;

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
    Hooks::noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    Hooks::noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size) noexcept
{
    Hooks::noteAllocation();
    return __libc_realloc (pointer, size);
}

void free (void* pointer) noexcept
{
    if (pointer != nullptr)
        Hooks::noteFree();

    __libc_free (pointer);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    Hooks::noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    Hooks::noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof (void*) != 0)
        return EINVAL;

    Hooks::noteAllocation();
    auto* memory = __libc_memalign (alignment, size);

    if (memory == nullptr)
        return ENOMEM;

    *result = memory;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    Hooks::noteLock (__builtin_return_address (0));
    return realFunction (realMutexLock, "pthread_mutex_lock") (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    Hooks::noteLock (__builtin_return_address (0));
    return realFunction (realMutexTryLock, "pthread_mutex_trylock") (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    Hooks::noteLock (__builtin_return_address (0));
    return realFunction (realReadLock, "pthread_rwlock_rdlock") (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    Hooks::noteLock (__builtin_return_address (0));
    return realFunction (realWriteLock, "pthread_rwlock_wrlock") (lock);
}
} // extern "C"
#endif
