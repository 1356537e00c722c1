// Linux: flock on a descriptor of our own; closing it releases the lock.
#include "DebugLogFileLock.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DebugLogFileLock::~DebugLogFileLock()
{
    if (handle >= 0)
        ::close ((int) handle);
}

bool DebugLogFileLock::tryLock (const juce::File& file)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    handle = fd;
    return ::flock (fd, LOCK_EX | LOCK_NB) == 0;
}

void DebugLogFileLock::truncate()
{
    if (handle >= 0)
        juce::ignoreUnused (::ftruncate ((int) handle, 0));
}
