#include "FolderBreadcrumbs.h"
#include "RegularFile.h"

namespace kestorpad
{
juce::StringArray getFolderBreadcrumbs (const juce::String& folder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    auto current = RegularFile::isUsablePath (folder) && RegularFile::isFolder (folder) ? juce::File (folder) : home;

    juce::StringArray crumbs;

    while (current.isDirectory())
    {
        crumbs.insert (0, current.getFullPathName());
        const auto parent = current.getParentDirectory();

        if (parent.getFullPathName().equalsIgnoreCase (current.getFullPathName()))
            break;

        current = parent;
    }

    if (crumbs.isEmpty())
        crumbs.add (home.getFullPathName());

    return crumbs;
}
} // namespace kestorpad
