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

bool isRegularFile (const juce::String& path)
{
    return sizeIfRegularFile (path) >= 0;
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

juce::String parentFolder (const juce::String& path)
{
    if (! isUsablePath (path))
        return {};

    return juce::File (path).getParentDirectory().getFullPathName();
}
} // namespace kestorpad::RegularFile
