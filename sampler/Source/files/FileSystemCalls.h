#pragma once

#include <juce_core/juce_core.h>

// The few file-system calls the guarded readers and writers need, in one form for every platform:
// descriptors as the C library numbers them, failures as errno values. On Windows the paths go to
// the system as UTF-16, so a user or slot name outside the ANSI code page still names its file.
namespace zolvadeck::filecalls
{
// A new file for writing, never one that exists or a link; -1 (errno set) on failure.
int createNew (const juce::File&);

// An existing file for reading, without waiting on a FIFO or device; -1 (errno set) on failure.
int openForReading (const juce::File&);

// Whether the open file is a regular one, and its size then.
bool isRegularOpenFile (int fd, juce::int64& size);

// Byte counts moved, or -1 with errno set.
juce::int64 readSome (int fd, void* data, size_t numBytes);
juce::int64 writeSome (int fd, const void* data, size_t numBytes);

bool seekTo (int fd, juce::int64 position);
bool syncToDisk (int fd);
bool closeFile (int fd);

enum class Links { followed, notFollowed };
bool isRegularFile (const juce::File&, Links);
bool isFolder (const juce::File&, Links);

// Each is true when done; otherwise errno says why.
bool renameReplacing (const juce::File& from, const juce::File& to);
bool removeFile (const juce::File&);
bool removeEmptyFolder (const juce::File&);
} // namespace zolvadeck::filecalls
