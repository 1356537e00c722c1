#include "BrowserFolderListing.h"
#include "BrowserFileTests.h"
#include "BrowserMenus.h"
#include "PathRepeatFilter.h"
#include "RegularFile.h"
#include "SampleFileScan.h"
#include <algorithm>
#include <memory>
#include <vector>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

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

enum class ChildKind { folder, regularFile, other };

/** The kind of a child, from the folder's own listing where that tells it; a symbolic link (or a
    file system that does not say) is followed with one stat. Block devices and sockets are
    neither: they do not open as folders. */
ChildKind kindOf (unsigned char type, const juce::String& path)
{
    switch (type)
    {
        case DT_DIR:                  return ChildKind::folder;
        case DT_REG:                  return ChildKind::regularFile;
        case DT_LNK: case DT_UNKNOWN: break;
        default:                      return ChildKind::other;
    }

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return ChildKind::other;

    return S_ISDIR (info.st_mode) ? ChildKind::folder : S_ISREG (info.st_mode) ? ChildKind::regularFile : ChildKind::other;
}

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
    const auto fail = [outcome] (int error)
    {
        if (outcome != nullptr)
            outcome->error = juce::String (std::strerror (error));
    };

    const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
    std::unique_ptr<DIR, int (*) (DIR*)> dir (::opendir (folder.getFullPathName().toRawUTF8()), &::closedir);

    if (dir == nullptr)
    {
        fail (errno);
        return;
    }

    errno = 0;

    while (const auto* entry = ::readdir (dir.get()))
    {
        const auto length = std::strlen (entry->d_name);

        if (! juce::CharPointer_UTF8::isValidString (entry->d_name, (int) length))
        {
            if (outcome != nullptr && entry->d_name[0] != '.')
                ++outcome->skippedNames;
            continue;
        }

        const auto path = parent + juce::String (juce::CharPointer_UTF8 (entry->d_name));

        if (isHiddenFileName (path))
            continue;

        visit (juce::File::createFileWithoutCheckingPath (path), kindOf (entry->d_type, path));
        errno = 0;
    }

    if (errno != 0)
        fail (errno);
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
