// Windows: a byte-range lock far past any data the log will hold. Windows locks are mandatory
// for the bytes they cover, so locking the data itself would refuse our own writer's writes; a
// range no one writes still refuses a second owner, and closing the handle releases it.
// The lock's handle only reads: the log's writer opens the file sharing it for reading alone, so
// a handle that could write would refuse the writer its file. Truncating takes a handle of its own.
#include "DebugLogFileLock.h"
#include <windows.h>

namespace
{
constexpr DWORD lockOffsetHigh = 0x40000000;   // 2^62 bytes into the file

HANDLE toHandle (std::intptr_t value) noexcept { return reinterpret_cast<HANDLE> (value); }
} // namespace

DebugLogFileLock::~DebugLogFileLock()
{
    if (handle != -1)
        ::CloseHandle (toHandle (handle));
}

bool DebugLogFileLock::tryLock (const juce::File& file)
{
    path = file.getFullPathName();
    const auto opened = ::CreateFileW (path.toWideCharPointer(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (opened == INVALID_HANDLE_VALUE)
        return false;

    handle = reinterpret_cast<std::intptr_t> (opened);
    OVERLAPPED range {};
    range.OffsetHigh = lockOffsetHigh;
    return ::LockFileEx (opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range) != 0;
}

void DebugLogFileLock::truncate()
{
    if (handle == -1)
        return;

    const auto writer = ::CreateFileW (path.toWideCharPointer(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (writer == INVALID_HANDLE_VALUE)
        return;

    ::SetEndOfFile (writer);   // a fresh handle stands at the start of the file
    ::CloseHandle (writer);
}
