#include "FileSystemCalls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace zolvadeck::filecalls
{
namespace
{
// The path as the system takes it; the UTF-16 text lives as long as the returned string.
juce::String pathOf (const juce::File& file) { return file.getFullPathName(); }

// The C library's calls set errno; the system's own set the last error, told here in errno's terms.
void setErrnoFromLastError()
{
    switch (::GetLastError())
    {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:      errno = ENOENT; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:      errno = EACCES; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:    errno = ENOSPC; break;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:         errno = EEXIST; break;
        case ERROR_DIR_NOT_EMPTY:       errno = ENOTEMPTY; break;
        default:                        errno = EIO; break;
    }
}

// Whether the entry is a folder (wantFolder) or a regular file. A link or junction (a reparse point)
// counts as neither unless it is followed.
bool isEntryOfKind (const juce::File& file, Links links, bool wantFolder)
{
    if (links == Links::followed)
    {
        struct _stat64 info {};
        if (::_wstat64 (pathOf (file).toWideCharPointer(), &info) != 0)
            return false;
        return (info.st_mode & _S_IFMT) == (wantFolder ? _S_IFDIR : _S_IFREG);
    }

    const auto attributes = ::GetFileAttributesW (pathOf (file).toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;
    const auto folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return wantFolder ? folder : ! folder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

unsigned int chunkOf (size_t numBytes) { return (unsigned int) juce::jmin (numBytes, (size_t) INT_MAX); }
} // namespace

int createNew (const juce::File& file)
{
    return ::_wopen (pathOf (file).toWideCharPointer(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
}

int openForReading (const juce::File& file)
{
    return ::_wopen (pathOf (file).toWideCharPointer(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool isRegularOpenFile (int fd, juce::int64& size)
{
    struct _stat64 info {};
    if (::_fstat64 (fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
        return false;
    size = (juce::int64) info.st_size;
    return true;
}

juce::int64 readSome (int fd, void* data, size_t numBytes) { return ::_read (fd, data, chunkOf (numBytes)); }
juce::int64 writeSome (int fd, const void* data, size_t numBytes) { return ::_write (fd, data, chunkOf (numBytes)); }

bool seekTo (int fd, juce::int64 position) { return ::_lseeki64 (fd, position, SEEK_SET) == position; }
bool syncToDisk (int fd) { return ::_commit (fd) == 0; }
bool closeFile (int fd) { return ::_close (fd) == 0; }

bool isRegularFile (const juce::File& file, Links links) { return isEntryOfKind (file, links, false); }
bool isFolder (const juce::File& file, Links links) { return isEntryOfKind (file, links, true); }

bool renameReplacing (const juce::File& from, const juce::File& to)
{
    // The system says only "access denied" for a folder in the way; the reason is told as on Linux.
    if (isFolder (to, Links::notFollowed))
    {
        errno = EISDIR;
        return false;
    }

    const auto flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (::MoveFileExW (pathOf (from).toWideCharPointer(), pathOf (to).toWideCharPointer(), flags))
        return true;
    setErrnoFromLastError();
    return false;
}

bool removeFile (const juce::File& file) { return ::_wunlink (pathOf (file).toWideCharPointer()) == 0; }
bool removeEmptyFolder (const juce::File& folder)
{
    return ::_wrmdir (pathOf (folder).toWideCharPointer()) == 0;
}
} // namespace zolvadeck::filecalls
