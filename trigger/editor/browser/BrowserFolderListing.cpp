#include "BrowserFolderListing.h"
#include "BrowserFileTests.h"
#include "BrowserFolderChildren.h"
#include "BrowserMenus.h"
#include "PathRepeatFilter.h"
#include "RegularFile.h"
#include "SampleFileScan.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace kestorpad
{
namespace
{
/** Sorts the children of one folder by path as juce::String::compareIgnoreCase orders them (it
    compares the upper-cased characters). Their paths share the folder's, so only the names are
    compared, each upper-cased once instead of in every comparison. */
template <typename Items, typename PathOf>
void sortByPathIgnoringCase (Items& items, PathOf pathOf, const juce::File& folder)
{
    const auto folderPathLength = juce::File::addTrailingSeparator (folder.getFullPathName()).length();
    std::vector<juce::String> keys;
    std::vector<int> order;
    keys.reserve ((size_t) items.size());

    for (const auto& item : items)
    {
        order.push_back ((int) keys.size());
        keys.push_back (pathOf (item).substring (folderPathLength).toUpperCase());
    }

    std::sort (order.begin(), order.end(), [&keys] (int a, int b) { return keys[(size_t) a].compare (keys[(size_t) b]) < 0; });

    Items sorted;
    sorted.ensureStorageAllocated (items.size());

    for (const auto index : order)
        sorted.add (std::move (items.getReference (index)));

    items.swapWith (sorted);
}

const juce::String& pathOfEntry (const BrowserEntry& entry) { return entry.file.getFullPathName(); }
const juce::String& pathOfText (const juce::String& path) { return path; }

using ChildKind = FolderChildKind;

/** isSupportedSampleFile for a child whose kind the listing already knows. */
bool isSampleFileChild (const juce::String& path, ChildKind kind)
{
    return kind == ChildKind::regularFile && RegularFile::isUsablePath (path) && SampleFileScan::hasSupportedExtension (path);
}

BrowserEntry describe (const juce::File& child, bool isFolder)
{
    return { child, getFolderMenuText (child.getFullPathName()), isFolder, false };
}

/** The direct children of a folder, hidden names skipped, with their kinds. One read of the
    folder gives most kinds, so a folder of tens of thousands of files lists in a fraction of a
    second; symbolic links are followed only to tell a folder from a file, never into a listing.
    A name that is not valid UTF-8 cannot be held as a path here: it is counted, not listed. */
template <typename Visit>
void forEachVisibleChild (const juce::File& folder, Visit&& visit, BrowserFolderOutcome* outcome = nullptr)
{
    const auto result = forEachFolderChild (folder, [&visit] (const juce::String& path, FolderChildKind kind)
    {
        if (! isHiddenFileName (path))
            visit (juce::File::createFileWithoutCheckingPath (path), kind);
    });

    if (outcome != nullptr)
    {
        outcome->error = result.error;
        outcome->skippedNames += result.skippedNames;
    }
}
} // namespace

juce::Array<BrowserEntry> listBrowserFolder (const juce::File& folder)
{
    return listBrowserFolder (folder, nullptr);
}

juce::Array<BrowserEntry> listBrowserFolder (const juce::File& folder, BrowserFolderOutcome* outcome)
{
    juce::Array<BrowserEntry> folders, audioFiles;

    forEachVisibleChild (folder, [&] (const juce::File& child, ChildKind kind)
    {
        if (kind == ChildKind::folder)
            folders.add (describe (child, true));
        else if (isSampleFileChild (child.getFullPathName(), kind))
            audioFiles.add (describe (child, false));
    }, outcome);

    sortByPathIgnoringCase (folders, pathOfEntry, folder);
    sortByPathIgnoringCase (audioFiles, pathOfEntry, folder);
    folders.addArray (audioFiles);
    return folders;
}

juce::StringArray listSampleFilesIn (const juce::File& folder)
{
    juce::StringArray files;
    PathRepeatFilter repeats;

    forEachVisibleChild (folder, [&] (const juce::File& child, ChildKind kind)
    {
        const auto& path = child.getFullPathName();

        if (isSampleFileChild (path, kind) && repeats.isNew (path))
            files.add (path);
    });

    // In the column's order, so the first file added is the first one the user sees.
    sortByPathIgnoringCase (files, pathOfText, folder);
    return files;
}
} // namespace kestorpad
