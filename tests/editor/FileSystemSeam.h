#pragma once
#include <juce_core/juce_core.h>

// The editor tests' file-system seam: every stat, lstat, access, open and opendir of the test
// process passes through it (defined in FileSystemSeamTest.cpp in front of the C library's own,
// so the calls made deep in the framework are seen too). A test can count the calls its own
// thread makes, and hold the calls on a folder as a share that stopped answering would.
namespace FileSystemSeam
{
/** Whether the seam sees this process's calls: a Windows program reaches the file system through
    the system's own DLLs, not through C library calls it could define in front of them, so there
    it sees nothing (FileSystemSeamWindows.cpp) and the tests that need it skip. */
bool isAvailable() noexcept;
constexpr const char* unavailable = "The file-system seam defines the C library's stat/open/opendir in front of "
                                    "its own; Windows programs reach the file system through kernel32 instead";

/** Counts the file-system calls this thread makes while it lives. */
struct CallCount
{
    CallCount();
    ~CallCount();

    int calls = 0;
};

/** While it lives, every file-system call on a path under prefix made by a thread other than
    the message thread waits until release() (or the end of the gate). A call the message thread
    makes there is not held, so a test fails instead of hanging: it is counted as
    windowThreadCalls. One gate at a time. */
class Gate
{
public:
    explicit Gate (const juce::String& prefix);
    ~Gate();

    /** Lets every held call and every later one through. */
    void release();

    /** Waits up to timeoutMs until some call is held; true when one is. */
    bool waitForHeldCall (int timeoutMs) const;

    /** The calls the message thread made under the prefix. */
    int windowThreadCalls() const;

    /** The calls that were held. */
    int heldCalls() const;
};
} // namespace FileSystemSeam
