// Linux: "/" is the one root, and the framework's own parent rule holds.
#include "FolderRoots.h"
#include "RegularFile.h"

namespace kestorpad::FolderRoots
{
juce::String pathOf (const juce::File& folder)
{
    return folder.getFullPathName();
}

juce::String parentOf (const juce::String& path)
{
    if (! RegularFile::isUsablePath (path))
        return {};

    return juce::File (path).getParentDirectory().getFullPathName();
}

bool isRoot (const juce::String& path)
{
    return RegularFile::isUsablePath (path) && juce::File (path).getFullPathName() == "/";
}

juce::StringArray all()
{
    return { "/" };
}
} // namespace kestorpad::FolderRoots
