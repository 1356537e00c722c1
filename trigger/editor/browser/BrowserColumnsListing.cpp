/*
 * Turns a browser request into an existing folder and lists that folder's chain of ancestors side
 * by side, reading the disk as it goes. The chosen folder gives the breadcrumbs, the first visible
 * crumb fixes which crumb each column shows, and each column marks the row that leads on to the
 * next one. Problems on the way don't stop the listing; the first one found becomes its failure
 * text.
 */
#include "BrowserColumnsListing.h"
#include "BrowserFolderListing.h"
#include "FolderBreadcrumbs.h"
#include "FolderRoots.h"
#include "RegularFile.h"
#include "UiSettings.h"
#include <cerrno>
#include <cstring>

namespace kestorpad
{
namespace
{
/** The folder itself when it exists, else its nearest existing ancestor; empty for text that
    names no folder. */
juce::String nearestExistingFolder (const juce::String& path)
{
    if (! RegularFile::isUsablePath (path))
        return {};

    auto current = FolderRoots::pathOf (juce::File (path));

    for (;;)
    {
        if (RegularFile::isFolder (current))
            return current;

        const auto parent = FolderRoots::parentOf (current);

        // A path that is its own parent is the top of the chain. Without this exit the loop would
        // never end when even that top is not a folder.
        if (parent == current)
            return {};

        current = parent;
    }
}

juce::String describeMissing (const juce::String& requested, const juce::String& shown)
{
    return "Folder not found: " + getFolderMenuText (requested) + ". Showing " + getFolderMenuText (shown) + ".";
}

/** The folder that requests shows, and the toast text when it is not the one asked for. */
std::pair<juce::String, juce::String> resolveFolder (const BrowserColumnsRequest& request)
{
    for (int i = 0; i < request.candidates.size(); ++i)
    {
        const auto& candidate = request.candidates[i];

        if (RegularFile::isFolder (candidate))
            return { FolderRoots::pathOf (juce::File (candidate)), {} };

        // Just the first candidate may fall back to an ancestor, and that ancestor wins over the
        // later candidates. If "/a/b/c" is asked for and only "/a" exists, "/a" is shown with a
        // message. A later candidate has to exist itself and is returned without one.
        if (i == 0 && request.nearestExisting)
        {
            const auto nearest = nearestExistingFolder (candidate);

            if (nearest.isNotEmpty())
                return { nearest, describeMissing (candidate, nearest) };
        }
    }

    return {};
}

} // namespace

// Tests each place on disk, the step capturePlacesWithoutChecks leaves out. The set keeps the
// paths as spelled in the input, so a path given twice appears once.
std::set<juce::String> findExistingPlaces (const PlacesMenuFolders& places)
{
    std::set<juce::String> existing;
    juce::StringArray all { places.current, places.home, places.desktop, places.documents, places.downloads,
                            places.lastLoaded, places.volumes };
    all.addArray (places.roots);
    all.addArray (UiSettings::getStoredFavouriteFolders());

    for (const auto& folder : all)
        if (RegularFile::isFolder (folder))
            existing.insert (folder);

    return existing;
}

PlacesMenuFolders capturePlacesWithoutChecks (const juce::String& current, const juce::String& lastLoaded)
{
    PlacesMenuFolders places;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    places.current = current;
    places.home = home.getFullPathName();
    places.desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName();
    places.documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    places.downloads = home.getChildFile ("Downloads").getFullPathName();
    places.lastLoaded = lastLoaded;
    places.volumes = "/Volumes";
    places.roots = FolderRoots::all();
    return places;
}

// Picks the crumb for column 0 so that the column the user clicked in stays where it is. With 5
// crumbs, 4 columns and a click in column 1, the parent is crumb 3 and the result is 2: the parent
// stays in column 1 and the new folder opens in column 2.
int firstCrumbAfterMove (const juce::StringArray& crumbs, int fromColumn, int previousFirstCrumb, int columnCount)
{
    const auto lastCrumb = juce::jmax (crumbs.size() - 1, 0);
    auto first = previousFirstCrumb;

    // Has to come first, as both branches below discard the previous position. The limit covers a
    // shorter chain: a previous 3 with 2 crumbs becomes 1.
    if (fromColumn == keepColumns)
        return juce::jlimit (0, lastCrumb, first);

    if (fromColumn >= 0 && fromColumn < columnCount - 1 && crumbs.size() >= 2)
    {
        const auto parentIndex = crumbs.size() - 2;
        first = parentIndex - fromColumn;
    }
    else
    {
        // Puts the end of the chain in the last column: 6 crumbs in 4 columns start at crumb 2. A
        // chain that fits starts at 0.
        first = juce::jmax (crumbs.size() - columnCount, 0);
    }

    return juce::jlimit (0, lastCrumb, first);
}

BrowserColumnsListing listBrowserColumns (const BrowserColumnsRequest& request, const std::function<bool()>& isCancelled)
{
    BrowserColumnsListing listing;
    const auto [folder, failure] = resolveFolder (request);
    listing.folder = folder;
    listing.failure = failure;

    if (folder.isEmpty())
        return listing;

    listing.crumbs = getFolderBreadcrumbs (folder);
    listing.firstCrumb = firstCrumbAfterMove (listing.crumbs, request.fromColumn, request.firstCrumb, request.columnCount);
    const auto parent = FolderRoots::parentOf (folder);
    listing.canGoUp = ! parent.equalsIgnoreCase (folder) && RegularFile::isFolder (parent);

    const auto selectedFile = request.selectedFile;
    const auto selectedExists = selectedFile.isNotEmpty() && RegularFile::isRegularFile (selectedFile);

    for (int column = 0; column < juce::jmin (request.columnCount, 4); ++column)
    {
        // Asked before each column is read, so a cancelled request stops between folders and gives
        // an empty listing, not a partly filled one.
        if (isCancelled != nullptr && isCancelled())
            return {};

        const auto crumb = listing.firstCrumb + column;

        // Columns beyond the end of the chain keep their default values. With 3 crumbs starting at
        // crumb 1, columns 0 and 1 are filled and column 2 is not.
        if (! juce::isPositiveAndBelow (crumb, listing.crumbs.size()))
            continue;

        const auto columnFolder = listing.crumbs[crumb];
        BrowserFolderOutcome outcome;
        listing.columnFolders[(size_t) column] = columnFolder;
        listing.columns[(size_t) column] = listBrowserFolder (juce::File (columnFolder), &outcome);

        // A message from resolving the folder takes precedence, then the leftmost column with a
        // problem; within a column a read error comes before skipped names.
        if (listing.failure.isEmpty() && outcome.error.isNotEmpty())
            listing.failure = "Cannot read " + getFolderMenuText (columnFolder) + ": " + outcome.error + ".";

        if (listing.failure.isEmpty() && outcome.skippedNames > 0)
            listing.failure = "Skipped " + juce::String (outcome.skippedNames)
                            + (outcome.skippedNames == 1 ? " name that is" : " names that are") + " not valid UTF-8.";

        const auto& entries = listing.columns[(size_t) column];
        // A column with a crumb after it marks that crumb's folder. The last crumb's column marks
        // the selected file, provided it exists and lies directly in that folder; otherwise the
        // target is empty and the search below doesn't run.
        const auto target = crumb + 1 < listing.crumbs.size() ? listing.crumbs[crumb + 1]
                          : selectedExists && RegularFile::parentFolder (selectedFile).equalsIgnoreCase (columnFolder)
                              ? selectedFile : juce::String();

        for (int i = 0; i < entries.size() && target.isNotEmpty(); ++i)
            if (entries.getReference (i).file.getFullPathName().equalsIgnoreCase (target))
            {
                listing.selectedRows[(size_t) column] = i;
                break;
            }
    }

    listing.pathBarChain = getPathBarChain (folder);

    // The chain's top answered already; a drive without a disc is left out.
    for (const auto& root : FolderRoots::all())
        if (root.equalsIgnoreCase (listing.pathBarChain[0]) || RegularFile::isFolder (root))
            listing.roots.add (root);

    // Uses the folder actually shown, which may differ from the one requested. These paths are
    // untested.
    listing.places = capturePlacesWithoutChecks (folder, request.lastLoadedFolder);
    return listing;
}
} // namespace kestorpad
