/*
 * Implements the file calls on POSIX functions, handing paths over as UTF-8. Results of the system
 * calls become a descriptor, a byte count or a bool, and errno is left as the system set it, so
 * callers must read it before making another call.
 */
#include "FileSystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvadeck::filecalls
{
namespace
{
// The path as the system takes it; the text lives as long as the returned string.
juce::String pathOf (const juce::File& file) { return file.getFullPathName(); }

bool statOf (const juce::File& file, Links links, struct stat& info)
{
    // Held in a variable because toRawUTF8 points into the string's own storage.
    const auto path = pathOf (file);
    return (links == Links::followed ? ::stat (path.toRawUTF8(), &info) : ::lstat (path.toRawUTF8(), &info)) == 0;
}
} // namespace

int createNew (const juce::File& file)
{
    // O_EXCL makes an existing name, even a dangling link, fail with EEXIST; the umask narrows the
    // 0666 mode.
    return ::open (pathOf (file).toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

int openForReading (const juce::File& file)
{
    return ::open (pathOf (file).toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool isRegularOpenFile (int fd, juce::int64& size)
{
    struct stat info {};
    // Asks the descriptor, not the path, so the answer holds for the file that is then read. size
    // is untouched on false.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return false;
    size = (juce::int64) info.st_size;
    return true;
}

juce::int64 readSome (int fd, void* data, size_t numBytes) { return ::read (fd, data, numBytes); }
juce::int64 writeSome (int fd, const void* data, size_t numBytes) { return ::write (fd, data, numBytes); }

bool seekTo (int fd, juce::int64 position)
{
    return ::lseek (fd, (off_t) position, SEEK_SET) == (off_t) position;
}

bool syncToDisk (int fd) { return ::fsync (fd) == 0; }
bool closeFile (int fd) { return ::close (fd) == 0; }

bool isRegularFile (const juce::File& file, Links links)
{
    struct stat info {};
    return statOf (file, links, info) && S_ISREG (info.st_mode);
}

bool isFolder (const juce::File& file, Links links)
{
    struct stat info {};
    return statOf (file, links, info) && S_ISDIR (info.st_mode);
}

bool renameReplacing (const juce::File& from, const juce::File& to)
{
    return std::rename (pathOf (from).toRawUTF8(), pathOf (to).toRawUTF8()) == 0;
}

// Removes a link itself, not the file it points to.
bool removeFile (const juce::File& file) { return ::unlink (pathOf (file).toRawUTF8()) == 0; }
bool removeEmptyFolder (const juce::File& folder) { return ::rmdir (pathOf (folder).toRawUTF8()) == 0; }
} // namespace zolvadeck::filecalls
