// What every platform shares; the path rule and the file-system questions are each platform's
// own (RegularFileLinux.cpp, RegularFileWindows.cpp).
#include "RegularFile.h"
#include "FolderRoots.h"

namespace kestorpad::RegularFile
{
bool isRegularFile (const juce::String& path)
{
    return sizeIfRegularFile (path) >= 0;
}

juce::String parentFolder (const juce::String& path)
{
    return FolderRoots::parentOf (path);
}
} // namespace kestorpad::RegularFile
