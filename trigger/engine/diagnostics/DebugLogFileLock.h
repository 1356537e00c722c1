#pragma once
#include <cstdint>
#include <juce_core/juce_core.h>

/** An advisory lock on a log file against other processes, held while this object lives; it
    leaves the file open for writing through other handles. Each platform has its own form
    (DebugLogFileLockLinux.cpp, DebugLogFileLockWindows.cpp). */
class DebugLogFileLock
{
public:
    DebugLogFileLock() = default;
    ~DebugLogFileLock();

    /** Creates the file when missing; false when it cannot be opened or another process holds it. */
    bool tryLock (const juce::File& file);

    /** Empties the locked file. */
    void truncate();

private:
    std::intptr_t handle = -1;   // a file descriptor or a HANDLE
    juce::String path;           // the locked file (Windows truncates it through a handle of its own)

    JUCE_DECLARE_NON_COPYABLE (DebugLogFileLock)
};
