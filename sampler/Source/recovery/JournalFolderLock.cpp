/*
 * Holds a folder through a lock file inside it, by an unshared open on Windows and by flock
 * elsewhere. tryToLock does not wait for another holder: it returns an object that owns the open
 * handle, or null with an optional reason. Destroying the object closes the handle and so ends the
 * lock; the lock file stays on disk.
 */
#include "JournalFolderLock.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

namespace zolvadeck::recovery
{
JournalFolderLock::JournalFolderLock (juce::File lockedFolder, juce::int64 lockHandle)
    : folder (std::move (lockedFolder)), handle (lockHandle)
{
}

#if JUCE_WINDOWS
// A file opened without sharing cannot be opened again until it is closed.
std::unique_ptr<JournalFolderLock> JournalFolderLock::tryToLock (const juce::File& folder, juce::String* reason)
{
    const auto path = folder.getChildFile (lockFileName).getFullPathName();
    // The 0 is the share mode. OPEN_ALWAYS also accepts a lock file left by an earlier run, as its
    // mere existence locks nothing.
    const auto file = CreateFileW (path.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        if (reason != nullptr)
            *reason = GetLastError() == ERROR_SHARING_VIOLATION ? "in use" : "cannot create a lock file";
        return nullptr;
    }
    return std::unique_ptr<JournalFolderLock> (new JournalFolderLock (folder, (juce::int64) (juce::pointer_sized_int) file));
}

JournalFolderLock::~JournalFolderLock()
{
    CloseHandle ((HANDLE) (juce::pointer_sized_int) handle);
}
#else
// flock belongs to the open file, not the process, so a second open in the
// same process conflicts too.
std::unique_ptr<JournalFolderLock> JournalFolderLock::tryToLock (const juce::File& folder, juce::String* reason)
{
    const auto path = folder.getChildFile (lockFileName).getFullPathName();
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, and with it the
    // lock. O_NOFOLLOW makes the open fail when the lock file is a symbolic link.
    const auto fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
    {
        if (reason != nullptr)
            *reason = juce::String (std::strerror (errno));
        return nullptr;
    }

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        // errno is read before close, which may overwrite it.
        if (reason != nullptr)
            *reason = errno == EWOULDBLOCK ? juce::String ("in use") : juce::String (std::strerror (errno));
        ::close (fd);
        return nullptr;
    }
    return std::unique_ptr<JournalFolderLock> (new JournalFolderLock (folder, fd));
}

JournalFolderLock::~JournalFolderLock()
{
    ::close ((int) handle);
}
#endif
} // namespace zolvadeck::recovery
