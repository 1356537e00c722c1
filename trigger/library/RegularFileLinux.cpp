// Linux: absolute POSIX paths; stat answers with the UTF-8 bytes of the path.
#include "RegularFile.h"
#include <sys/stat.h>

namespace kestorpad::RegularFile
{
namespace
{
bool statPath (const juce::String& path, struct stat& info)
{
    return isUsablePath (path) && ::stat (path.toRawUTF8(), &info) == 0;
}
} // namespace

bool isUsablePath (const juce::String& path) noexcept
{
    return path.startsWithChar ('/') && ! path.containsChar ('\\');
}

juce::int64 sizeIfRegularFile (const juce::String& path)
{
    struct stat info {};
    return statPath (path, info) && S_ISREG (info.st_mode) ? (juce::int64) info.st_size : -1;
}

bool isFolder (const juce::String& path)
{
    struct stat info {};
    return statPath (path, info) && S_ISDIR (info.st_mode);
}
} // namespace kestorpad::RegularFile
