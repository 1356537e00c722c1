#include "BrowserFolderListing.h"
#include "BrowserFileTests.h"
#include <algorithm>

namespace kestorpad
{
namespace
{
void sortByPathIgnoringCase (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
}

/** The direct children of a folder, hidden names skipped; symbolic links are followed
    only to tell a folder from a file, never into a listing. */
template <typename Visit>
void forEachVisibleChild (const juce::File& folder, Visit&& visit)
{
    if (! folder.isDirectory())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories))
    {
        const auto& child = entry.getFile();

        if (! isHiddenFileName (child.getFullPathName()))
            visit (child, entry.isDirectory());
    }
}
} // namespace

juce::Array<juce::File> listBrowserFolder (const juce::File& folder)
{
    juce::Array<juce::File> folders, audioFiles;

    forEachVisibleChild (folder, [&] (const juce::File& child, bool isFolder)
    {
        if (isFolder)
            folders.add (child);
        else if (isSupportedSampleFile (child.getFullPathName()))
            audioFiles.add (child);
    });

    sortByPathIgnoringCase (folders);
    sortByPathIgnoringCase (audioFiles);
    folders.addArray (audioFiles);
    return folders;
}

juce::StringArray listSampleFilesIn (const juce::File& folder)
{
    juce::StringArray files;

    forEachVisibleChild (folder, [&] (const juce::File& child, bool isFolder)
    {
        const auto path = child.getFullPathName();

        if (! isFolder && isSupportedSampleFile (path) && ! files.contains (path, true))
            files.add (path);
    });

    // In the column's order, so the first file added is the first one the user sees.
    files.sort (true);
    return files;
}
} // namespace kestorpad
