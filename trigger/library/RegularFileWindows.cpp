// Windows: drive paths (C:\... or C:/...) and network paths (\\server\share\...); the file
// system is asked with wide-character calls, so names outside the ANSI code page work.
#include "RegularFile.h"
#include <windows.h>

namespace kestorpad::RegularFile
{
namespace
{
bool isSeparator (juce::juce_wchar c) noexcept { return c == '\\' || c == '/'; }

bool attributesOf (const juce::String& path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return isUsablePath (path)
        && ::GetFileAttributesExW (path.toWideCharPointer(), GetFileExInfoStandard, &data) != 0;
}
} // namespace

bool isUsablePath (const juce::String& path) noexcept
{
    const auto isDrivePath = path.length() >= 3 && juce::CharacterFunctions::isLetter (path[0])
                             && path[1] == ':' && isSeparator (path[2]);
    const auto isNetworkPath = path.startsWith ("\\\\") && path.length() > 2 && ! isSeparator (path[2]);
    return isDrivePath || isNetworkPath;
}

juce::int64 sizeIfRegularFile (const juce::String& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};

    if (! attributesOf (path, data) || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return -1;

    return (juce::int64) (((juce::uint64) data.nFileSizeHigh << 32) | data.nFileSizeLow);
}

bool isFolder (const juce::String& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    return attributesOf (path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
} // namespace kestorpad::RegularFile
