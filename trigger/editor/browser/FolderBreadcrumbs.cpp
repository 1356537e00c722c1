/*
 * Lists a folder's ancestors by climbing from it to its root and inserting each path in front of
 * the earlier ones. The result has at least one entry.
 */
#include "FolderBreadcrumbs.h"
#include "FolderRoots.h"
#include "RegularFile.h"

namespace kestorpad
{
juce::StringArray getFolderBreadcrumbs (const juce::String& folder)
{
    const auto home = FolderRoots::pathOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    auto current = RegularFile::isUsablePath (folder) && RegularFile::isFolder (folder) ? FolderRoots::pathOf (juce::File (folder))
                                                                                        : home;
    juce::StringArray crumbs;

    while (RegularFile::isFolder (current))
    {
        crumbs.insert (0, current);
        const auto parent = FolderRoots::parentOf (current);

        // At a root the parent equals the folder itself; without this exit the loop would keep
        // adding it.
        if (parent.equalsIgnoreCase (current))
            break;

        current = parent;
    }

    if (crumbs.isEmpty())
        crumbs.add (home);

    return crumbs;
}
} // namespace kestorpad
