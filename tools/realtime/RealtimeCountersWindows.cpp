// Windows: every module links its C++ runtime and thread library statically, so the calls are
// caught in the executable alone. The C heap (malloc, calloc, realloc, free and the aligned forms,
// which operator new and delete reach too) and the kernel's locks (critical sections, slim
// reader/writer locks) are called through the executable's import table, whose entries are
// pointed at counting forms when counting first starts. The thread library's mutexes (std::mutex)
// make no kernel call while uncontended; the executable's calls to them are caught at link time
// (--wrap, see CMakeLists.txt). A loaded plug-in carries its own copy of that library, whose locks
// nothing outside can see, so a loaded module is not counted (seesLocksInLoadedModules).
// Not seen: the C runtime's calls to its own heap from inside itself, and direct HeapAlloc or
// VirtualAlloc calls. The counts live in a Win32 TLS slot: MinGW's C++ thread-locals are emulated
// through malloc, which the counting forms would then call from inside themselves.
#include "RealtimeCounters.h"
#include "RealtimeCountersHooks.h"
#include "RealtimeCountersThreadState.h"
#include <windows.h>
#include <atomic>
#include <cstring>
#include <new>
#include <pthread.h>

using namespace RealtimeCounters;

namespace
{
//==============================================================================
// The thread's state in a TLS slot, allocated from the process heap outside counting.
std::atomic<DWORD> stateSlot { TLS_OUT_OF_INDEXES };

DWORD obtainSlot() noexcept
{
    auto slot = stateSlot.load();

    if (slot != TLS_OUT_OF_INDEXES)
        return slot;

    const auto made = ::TlsAlloc();

    if (! stateSlot.compare_exchange_strong (slot, made))
        ::TlsFree (made);

    return stateSlot.load();
}

//==============================================================================
// The counting forms; each calls what the import table held before.
std::atomic<void*> realMalloc { nullptr }, realCalloc { nullptr }, realRealloc { nullptr }, realFree { nullptr },
                   realAlignedMalloc { nullptr }, realAlignedRealloc { nullptr }, realAlignedFree { nullptr },
                   realEnter { nullptr }, realTryEnter { nullptr }, realSrwExclusive { nullptr }, realSrwShared { nullptr },
                   realTrySrwExclusive { nullptr }, realTrySrwShared { nullptr };

template <typename Function>
Function real (const std::atomic<void*>& function) noexcept
{
    return reinterpret_cast<Function> (function.load (std::memory_order_relaxed));
}

void* __cdecl countedMalloc (size_t size)
{
    Hooks::noteAllocation();
    return real<void* (__cdecl*) (size_t)> (realMalloc) (size);
}

void* __cdecl countedCalloc (size_t count, size_t size)
{
    Hooks::noteAllocation();
    return real<void* (__cdecl*) (size_t, size_t)> (realCalloc) (count, size);
}

void* __cdecl countedRealloc (void* pointer, size_t size)
{
    Hooks::noteAllocation();
    return real<void* (__cdecl*) (void*, size_t)> (realRealloc) (pointer, size);
}

void __cdecl countedFree (void* pointer)
{
    if (pointer != nullptr)
        Hooks::noteFree();

    real<void (__cdecl*) (void*)> (realFree) (pointer);
}

void* __cdecl countedAlignedMalloc (size_t size, size_t alignment)
{
    Hooks::noteAllocation();
    return real<void* (__cdecl*) (size_t, size_t)> (realAlignedMalloc) (size, alignment);
}

void* __cdecl countedAlignedRealloc (void* pointer, size_t size, size_t alignment)
{
    Hooks::noteAllocation();
    return real<void* (__cdecl*) (void*, size_t, size_t)> (realAlignedRealloc) (pointer, size, alignment);
}

void __cdecl countedAlignedFree (void* pointer)
{
    if (pointer != nullptr)
        Hooks::noteFree();

    real<void (__cdecl*) (void*)> (realAlignedFree) (pointer);
}

void WINAPI countedEnter (LPCRITICAL_SECTION section)
{
    Hooks::noteLock (__builtin_return_address (0));
    real<void (WINAPI*) (LPCRITICAL_SECTION)> (realEnter) (section);
}

BOOL WINAPI countedTryEnter (LPCRITICAL_SECTION section)
{
    Hooks::noteLock (__builtin_return_address (0));
    return real<BOOL (WINAPI*) (LPCRITICAL_SECTION)> (realTryEnter) (section);
}

void WINAPI countedSrwExclusive (PSRWLOCK lock)
{
    Hooks::noteLock (__builtin_return_address (0));
    real<void (WINAPI*) (PSRWLOCK)> (realSrwExclusive) (lock);
}

void WINAPI countedSrwShared (PSRWLOCK lock)
{
    Hooks::noteLock (__builtin_return_address (0));
    real<void (WINAPI*) (PSRWLOCK)> (realSrwShared) (lock);
}

BOOLEAN WINAPI countedTrySrwExclusive (PSRWLOCK lock)
{
    Hooks::noteLock (__builtin_return_address (0));
    return real<BOOLEAN (WINAPI*) (PSRWLOCK)> (realTrySrwExclusive) (lock);
}

BOOLEAN WINAPI countedTrySrwShared (PSRWLOCK lock)
{
    Hooks::noteLock (__builtin_return_address (0));
    return real<BOOLEAN (WINAPI*) (PSRWLOCK)> (realTrySrwShared) (lock);
}

struct Catcher
{
    const char* name;
    bool fromCHeap;   // imported from the C runtime (msvcrt.dll); else from any module (the kernel's)
    void* counted;
    std::atomic<void*>* original;
};

const Catcher catchers[] = {
    { "malloc", true, (void*) &countedMalloc, &realMalloc },
    { "calloc", true, (void*) &countedCalloc, &realCalloc },
    { "realloc", true, (void*) &countedRealloc, &realRealloc },
    { "free", true, (void*) &countedFree, &realFree },
    { "_aligned_malloc", true, (void*) &countedAlignedMalloc, &realAlignedMalloc },
    { "_aligned_realloc", true, (void*) &countedAlignedRealloc, &realAlignedRealloc },
    { "_aligned_free", true, (void*) &countedAlignedFree, &realAlignedFree },
    { "EnterCriticalSection", false, (void*) &countedEnter, &realEnter },
    { "TryEnterCriticalSection", false, (void*) &countedTryEnter, &realTryEnter },
    { "AcquireSRWLockExclusive", false, (void*) &countedSrwExclusive, &realSrwExclusive },
    { "AcquireSRWLockShared", false, (void*) &countedSrwShared, &realSrwShared },
    { "TryAcquireSRWLockExclusive", false, (void*) &countedTrySrwExclusive, &realTrySrwExclusive },
    { "TryAcquireSRWLockShared", false, (void*) &countedTrySrwShared, &realTrySrwShared },
};

//==============================================================================
// Import tables.
void redirect (ULONG_PTR& entry, void* target) noexcept
{
    DWORD previous = 0;

    if (::VirtualProtect (&entry, sizeof (entry), PAGE_READWRITE, &previous))
    {
        entry = reinterpret_cast<ULONG_PTR> (target);
        ::VirtualProtect (&entry, sizeof (entry), previous, &previous);
    }
}

void catchImportsOf (HMODULE module) noexcept
{
    auto* base = reinterpret_cast<BYTE*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

    if (directory.VirtualAddress == 0)
        return;

    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*> (base + directory.VirtualAddress); library->Name != 0; ++library)
    {
        const auto fromCHeap = ::lstrcmpiA (reinterpret_cast<const char*> (base + library->Name), "msvcrt.dll") == 0;
        auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (
            base + (library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk));

        for (; names->u1.AddressOfData != 0; ++names, ++entry)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData)->Name;

            for (const auto& catcher : catchers)
            {
                if (catcher.fromCHeap != fromCHeap || std::strcmp (name, catcher.name) != 0)
                    continue;

                const auto current = reinterpret_cast<void*> (entry->u1.Function);

                if (current != catcher.counted)
                {
                    void* none = nullptr;
                    catcher.original->compare_exchange_strong (none, current);
                    redirect (entry->u1.Function, catcher.counted);
                }
            }
        }
    }
}

std::atomic<bool> executableCaught { false };

void catchExecutableOnce() noexcept
{
    if (! executableCaught.exchange (true))
        catchImportsOf (::GetModuleHandleW (nullptr));
}
} // namespace

//==============================================================================
namespace RealtimeCounters
{
bool isAvailable() noexcept { return true; }

const char* unavailableReason() noexcept { return ""; }

bool seesLocksInLoadedModules() noexcept { return false; }

// A loaded module's locks stay unseen (its own thread library), so its counts would mean
// nothing: its import table is left as it is.
void Hooks::watchNewModules() noexcept {}

ThreadState::State* ThreadState::find() noexcept
{
    const auto slot = stateSlot.load (std::memory_order_relaxed);

    if (slot == TLS_OUT_OF_INDEXES)
        return nullptr;

    // TlsGetValue clears the thread's last error, which the caught call's caller may still read.
    const auto lastError = ::GetLastError();
    auto* state = static_cast<State*> (::TlsGetValue (slot));
    ::SetLastError (lastError);
    return state;
}

ThreadState::State& ThreadState::obtain() noexcept
{
    catchExecutableOnce();
    const auto slot = obtainSlot();

    if (auto* state = find())
        return *state;

    auto* state = new (::HeapAlloc (::GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof (State))) State();
    ::TlsSetValue (slot, state);
    return *state;
}
} // namespace RealtimeCounters

//==============================================================================
// The executable's calls to the thread library's locks, renamed at link time (--wrap).
extern "C"
{
int __real_pthread_mutex_lock (pthread_mutex_t*);
int __real_pthread_mutex_trylock (pthread_mutex_t*);
int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);

int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    Hooks::noteLock (__builtin_return_address (0));
    return __real_pthread_mutex_lock (mutex);
}

int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    Hooks::noteLock (__builtin_return_address (0));
    return __real_pthread_mutex_trylock (mutex);
}

int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    Hooks::noteLock (__builtin_return_address (0));
    return __real_pthread_rwlock_rdlock (lock);
}

int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    Hooks::noteLock (__builtin_return_address (0));
    return __real_pthread_rwlock_wrlock (lock);
}
}
