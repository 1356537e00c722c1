/*
 * Puts functions named like the C library's in front of them, so that each call first passes
 * through seeFileSystemCall() and then goes on to the next definition. That function adds to the
 * calling thread's counter and, while a gate is armed, either counts the message thread's call or
 * blocks any other thread under the prefix. The gate's state is global and guarded by one mutex;
 * one condition variable serves both the blocked callers and the test waiting for them. The tests
 * at the end check the counter and the gate themselves.
 */
#include "FileSystemSeam.h"
#include "EditorFixture.h"
#include "RegularFile.h"
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file-system seam of the editor tests (see FileSystemSeam.h), and the checks that it sees
// each kind of call the browser could make and holds the calls of other threads on a folder.

namespace
{
// Points into the CallCount alive on this thread, or is null. Being per thread, it needs no lock
// and leaves out the work of other threads.
thread_local int* fileSystemCalls = nullptr;

/** The gate's state: plain globals with constant initialisers, as the C library's calls may come
    before any constructor has run. */
std::mutex gateMutex;
std::condition_variable gateChanged;
bool gateArmed = false;
char gatePrefix[4096] {};
int gateHeld = 0, gateWindowCalls = 0;

// Compares plain text, not path components: a prefix "/tmp/kit" also covers "/tmp/kit2/a.wav". A
// null path is never covered.
bool isUnderGatePrefix (const char* path) noexcept
{
    return path != nullptr && std::strncmp (path, gatePrefix, std::strlen (gatePrefix)) == 0;
}

bool isMessageThread() noexcept
{
    // Asks without creating, so a mere file call cannot bring a message manager into being. Before
    // one exists, no thread counts as the message thread.
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

/** Counts the call for this thread's CallCount, and holds it while a gate covers its path. */
void seeFileSystemCall (const char* path) noexcept
{
    if (fileSystemCalls != nullptr)
        ++*fileSystemCalls;

    std::unique_lock<std::mutex> lock (gateMutex);

    if (! gateArmed || ! isUnderGatePrefix (path))
        return;

    if (isMessageThread())
    {
        ++gateWindowCalls;
        return;
    }

    // Counted before waiting, and never counted down, so heldCalls() gives the total since the
    // gate was made, even after a release.
    ++gateHeld;
    gateChanged.notify_all();
    // Waiting gives the mutex up, so further calls can arrive and release() can get in. The
    // condition is checked again on each wake-up, because the notification for a newly held call
    // wakes these waiters too.
    gateChanged.wait (lock, [] { return ! gateArmed; });
}

template <typename Function>
Function* nextDefinitionOf (const char* name) noexcept
{
    // RTLD_NEXT looks past this program's own definition; a plain call by name would come straight
    // back here and recurse.
    return reinterpret_cast<Function*> (::dlsym (RTLD_NEXT, name));
}

/** A mode for the open calls that create a file, which carry it as a third argument. */
mode_t modeArgument (int flags, va_list arguments)
{
    // O_TMPFILE shares a bit with O_DIRECTORY, so the whole mask is compared; testing for any bit
    // would read a mode that a plain directory open never passed. The mode is fetched as int, the
    // type that variadic arguments are promoted to.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (arguments, int) : 0;
}
} // namespace

// These definitions take the place of the C library's own, which its headers already declare.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wredundant-decls"
extern "C"
{
int stat (const char* path, struct stat* info) noexcept
{
    // Comes before the real call, so a held caller gets its answer only after the release. The
    // next definition is looked up once and kept.
    seeFileSystemCall (path);
    static auto* next = nextDefinitionOf<int (const char*, struct stat*)> ("stat");
    return next (path, info);
}

int stat64 (const char* path, struct stat64* info) noexcept
{
    seeFileSystemCall (path);
    static auto* next = nextDefinitionOf<int (const char*, struct stat64*)> ("stat64");
    return next (path, info);
}

int lstat (const char* path, struct stat* info) noexcept
{
    seeFileSystemCall (path);
    static auto* next = nextDefinitionOf<int (const char*, struct stat*)> ("lstat");
    return next (path, info);
}

int lstat64 (const char* path, struct stat64* info) noexcept
{
    seeFileSystemCall (path);
    static auto* next = nextDefinitionOf<int (const char*, struct stat64*)> ("lstat64");
    return next (path, info);
}

int access (const char* path, int mode) noexcept
{
    seeFileSystemCall (path);
    static auto* next = nextDefinitionOf<int (const char*, int)> ("access");
    return next (path, mode);
}

int open (const char* path, int flags, ...)
{
    seeFileSystemCall (path);
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeArgument (flags, arguments);
    va_end (arguments);
    static auto* next = nextDefinitionOf<int (const char*, int, ...)> ("open");
    // The mode is passed on in every case; without a creating flag it is 0 and has no effect.
    return next (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    seeFileSystemCall (path);
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeArgument (flags, arguments);
    va_end (arguments);
    static auto* next = nextDefinitionOf<int (const char*, int, ...)> ("open64");
    return next (path, flags, mode);
}

DIR* opendir (const char* path)
{
    seeFileSystemCall (path);
    static auto* next = nextDefinitionOf<DIR* (const char*)> ("opendir");
    return next (path);
}
} // extern "C"
#pragma GCC diagnostic pop

namespace FileSystemSeam
{
bool isAvailable() noexcept { return true; }

CallCount::CallCount() { fileSystemCalls = &calls; }
// Resets to null rather than to an earlier counter, so a thread can have only one CallCount at a
// time.
CallCount::~CallCount() { fileSystemCalls = nullptr; }

Gate::Gate (const juce::String& prefix)
{
    const std::lock_guard<std::mutex> lock (gateMutex);
    const auto text = prefix.toStdString();
    // Copies at most 4095 bytes, so the buffer's last byte stays zero and ends the text. strncpy
    // fills the rest with zeros, leaving nothing of a longer earlier prefix.
    std::strncpy (gatePrefix, text.c_str(), sizeof (gatePrefix) - 1);
    gateHeld = gateWindowCalls = 0;
    gateArmed = true;
}

Gate::~Gate() { release(); }

// Can be called more than once: the destructor calls it again after a test's own release, which
// then changes nothing.
void Gate::release()
{
    {
        const std::lock_guard<std::mutex> lock (gateMutex);
        gateArmed = false;
    }
    // Notifies after the lock is given up, so the woken threads can take the mutex at once.
    gateChanged.notify_all();
}

bool Gate::waitForHeldCall (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (gateMutex);
    // The condition looks at the count, so a call held before this wait began returns true
    // immediately.
    return gateChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [] { return gateHeld > 0; });
}

int Gate::windowThreadCalls() const
{
    const std::lock_guard<std::mutex> lock (gateMutex);
    return gateWindowCalls;
}

int Gate::heldCalls() const
{
    const std::lock_guard<std::mutex> lock (gateMutex);
    return gateHeld;
}
} // namespace FileSystemSeam

using FileSystemCallCount = FileSystemSeam::CallCount;

TEST (FileSystemCallCount, SeesEachKindOfCallTheBrowserCouldMake)
{
    const auto folder = intaketest::scratchRoot().getChildFile ("counted");
    folder.createDirectory();
    const auto file = folder.getChildFile ("a.wav");
    file.replaceWithText ("x");

    const std::pair<const char*, std::function<void()>> calls[] = {
        { "File::isDirectory", [&] { folder.isDirectory(); } },
        { "File::exists", [&] { file.exists(); } },
        { "stat of a stored path", [&] { kestorpad::RegularFile::isRegularFile (file.getFullPathName()); } },
        { "opening a file", [&] { juce::FileInputStream stream (file); } },
        { "listing a folder", [&] { juce::RangedDirectoryIterator listing (folder, false); } },
    };

    // Each entry gets its own counter. At least one call is required, not an exact number, since
    // how many the framework makes is its own affair.
    for (const auto& [what, call] : calls)
    {
        FileSystemCallCount count;
        call();
        EXPECT_GE (count.calls, 1) << what;
    }
}

TEST (FileSystemGate, HoldsOtherThreadsOnItsFolderUntilReleasedAndCountsTheMessageThreadsCalls)
{
    // Makes this thread the message thread, without which the gate would hold its own test at the
    // isDirectory() call below.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = intaketest::scratchRoot().getChildFile ("gated");
    folder.createDirectory();
    const auto outside = intaketest::scratchRoot().getChildFile ("not-gated");
    outside.createDirectory();

    FileSystemSeam::Gate gate (folder.getFullPathName());
    EXPECT_TRUE (outside.isDirectory());                         // not covered
    EXPECT_TRUE (folder.isDirectory());                          // the message thread passes, counted
    EXPECT_EQ (gate.windowThreadCalls(), 1);

    std::atomic<bool> answered { false };
    std::thread reader ([&] { answered = folder.isDirectory(); });
    ASSERT_TRUE (gate.waitForHeldCall (5000));
    // Gives a reader that was wrongly let through time to store its answer before the check.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (answered.load());

    // Must come before join(), which would otherwise wait for a thread that the gate still holds.
    gate.release();
    reader.join();
    EXPECT_TRUE (answered.load());
}
