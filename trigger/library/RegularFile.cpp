// What every platform shares; the path rule and the file-system questions are each platform's
// own (RegularFileLinux.cpp, RegularFileWindows.cpp).
#include "RegularFile.h"

namespace kestorpad::RegularFile
{
bool isRegularFile (const juce::String& path)
{
    return sizeIfRegularFile (path) >= 0;
}

juce::String parentFolder (const juce::String& path)
{
    if (! isUsablePath (path))
        return {};

    return juce::File (path).getParentDirectory().getFullPathName();
}
} // namespace kestorpad::RegularFile
