/*
 * Turns folders into menu rows, and the id of a chosen PLACES row back into a folder. Those ids
 * hold positions in the favourites and roots lists, so makePlacesMenuItems and getPlacesMenuTarget
 * must be given the same PlacesMenuFolders, not a fresh capture. Whether a place exists is asked
 * through a function, so a caller can supply answers it gathered earlier. The path-bar menu works
 * from a chain that getPathBarChain builds beforehand by asking about one level at a time.
 */
#include "BrowserMenus.h"
#include "FolderRoots.h"
#include "RegularFile.h"
#include "UiSettings.h"

namespace kestorpad
{
namespace
{
bool isExistingFolder (const juce::String& path)
{
    return RegularFile::isFolder (path);
}

juce::String pathOf (juce::File::SpecialLocationType type)
{
    return juce::File::getSpecialLocation (type).getFullPathName();
}

} // namespace

PlacesMenuFolders PlacesMenuFolders::capture (const juce::String& currentFolder, const juce::String& lastLoadedFolder)
{
    PlacesMenuFolders folders;
    folders.current = currentFolder;
    folders.currentIsFavourite = UiSettings::isFavouriteFolder (currentFolder);
    folders.favourites = UiSettings::getFavouriteFolders();
    folders.home = pathOf (juce::File::userHomeDirectory);
    folders.desktop = pathOf (juce::File::userDesktopDirectory);
    folders.documents = pathOf (juce::File::userDocumentsDirectory);
    folders.downloads = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads").getFullPathName();
    folders.lastLoaded = lastLoadedFolder;
    // The folder where macOS mounts its volumes; where it does not exist, the menu leaves the item
    // out.
    folders.volumes = "/Volumes";
    folders.roots = FolderRoots::all();
    return folders;
}

std::vector<BrowserMenuItem> makePlacesMenuItems (const PlacesMenuFolders& folders)
{
    return makePlacesMenuItems (folders, isExistingFolder);
}

// The parameter hides the function of the same name above, so the checks in this body go to the
// caller's answers and not to the file system.
std::vector<BrowserMenuItem> makePlacesMenuItems (const PlacesMenuFolders& folders,
                                                  const std::function<bool (const juce::String&)>& isExistingFolder)
{
    std::vector<BrowserMenuItem> items;
    // Marks the last item so far instead of adding one, so an empty group gives neither a leading
    // nor a doubled separator.
    const auto separate = [&items] { if (! items.empty()) items.back().separatorAfter = true; };
    const auto addPlace = [&items, &isExistingFolder] (int id, const char* text, const juce::String& folder)
    {
        if (isExistingFolder (folder))
            items.push_back ({ id, text });
    };

    if (isExistingFolder (folders.current))
    {
        items.push_back ({ PlacesMenuIds::toggleFavourite, folders.currentIsFavourite ? "Remove current folder from Favorites"
                                                                                       : "Add current folder to Favorites" });
        separate();
    }

    // The id carries the index: favourite 2 gets 1002, and getPlacesMenuTarget subtracts 1000
    // again.
    for (int i = 0; i < folders.favourites.size(); ++i)
        items.push_back ({ PlacesMenuIds::firstFavourite + i, getFolderMenuText (folders.favourites[i]) });

    if (! folders.favourites.isEmpty())
        separate();

    if (isExistingFolder (folders.lastLoaded))
    {
        items.push_back ({ PlacesMenuIds::lastLoaded, "Last loaded folder" });
        separate();
    }

    addPlace (PlacesMenuIds::home, "Home", folders.home);
    addPlace (PlacesMenuIds::desktop, "Desktop", folders.desktop);
    addPlace (PlacesMenuIds::downloads, "Downloads", folders.downloads);
    addPlace (PlacesMenuIds::documents, "Documents", folders.documents);
    separate();
    addPlace (PlacesMenuIds::volumes, "Volumes", folders.volumes);

    // i counts the roots left out too, so ids still match the list: with three roots and the
    // second missing, the third keeps id 502.
    for (int i = 0; i < folders.roots.size(); ++i)
        if (isExistingFolder (folders.roots[i]))
            items.push_back ({ PlacesMenuIds::rootId (i), folders.roots[i] == "/" ? juce::String ("Root") : folders.roots[i] });

    return items;
}

juce::String getPlacesMenuTarget (const PlacesMenuFolders& folders, int id)
{
    // Tested first, since favourite ids have no upper limit and would also pass the first half of
    // the root test. StringArray gives an empty string for an index out of range.
    if (id >= PlacesMenuIds::firstFavourite)
        return folders.favourites[id - PlacesMenuIds::firstFavourite];

    // With two roots, 501 leads to roots[1], while 502 fails the size test and falls through to
    // the first root. 500 is not handed out, because the root at index 0 has its own id.
    if (id > PlacesMenuIds::firstExtraRoot && id - PlacesMenuIds::firstExtraRoot < folders.roots.size())
        return folders.roots[id - PlacesMenuIds::firstExtraRoot];

    switch (id)
    {
        case PlacesMenuIds::lastLoaded: return folders.lastLoaded;
        case PlacesMenuIds::home:       return folders.home;
        case PlacesMenuIds::desktop:    return folders.desktop;
        case PlacesMenuIds::downloads:  return folders.downloads;
        case PlacesMenuIds::documents:  return folders.documents;
        case PlacesMenuIds::volumes:    return folders.volumes;
        // Root's id 7 lands here, and so does toggleFavourite, which names an action: a caller has
        // to handle that id before asking for a folder.
        default:                        return folders.roots[0];
    }
}

juce::StringArray getPathBarChain (const juce::String& folder)
{
    juce::StringArray chain;
    auto current = folder;

    // Climbs from the folder and inserts each level at the front: "/srv/kits" gives "/", "/srv",
    // "/srv/kits". A level that does not exist ends the climb.
    while (isExistingFolder (current))
    {
        chain.insert (0, current);
        const auto parent = FolderRoots::parentOf (current);

        // A root that is its own parent would otherwise be inserted without end.
        if (parent.equalsIgnoreCase (current))
            break;

        current = parent;
    }

    return chain;
}

std::vector<BrowserMenuItem> makePathBarMenuItems (const juce::StringArray& chain, const juce::String& currentFolder)
{
    std::vector<BrowserMenuItem> items;

    for (int j = 0; j < chain.size(); ++j)
        items.push_back ({ firstPathBarMenuId + j, getFolderMenuText (chain[j]), chain[j].equalsIgnoreCase (currentFolder) });

    return items;
}

std::vector<BrowserMenuItem> makePathBarMenuItems (const juce::StringArray& chain, const juce::String& currentFolder,
                                                   const juce::StringArray& roots)
{
    std::vector<BrowserMenuItem> items;

    // An empty chain gives an empty chain[0], so every root with a path is listed. Ids start at 10
    // and the chain's at 100, which leaves room for 90 roots.
    for (int k = 0; k < roots.size(); ++k)
        if (! roots[k].equalsIgnoreCase (chain[0]))
            items.push_back ({ firstPathBarRootId + k, roots[k] });

    if (! items.empty())
        items.back().separatorAfter = true;

    for (auto& item : makePathBarMenuItems (chain, currentFolder))
        items.push_back (std::move (item));

    return items;
}

juce::String getFolderMenuText (const juce::String& path)
{
    // With no separator both searches give -1, so the name starts at 0 and is the whole text.
    // "C:\" leaves an empty name and is returned whole below.
    const auto name = path.substring (juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')) + 1);

    if (name.isNotEmpty())
        return name;

    return path.isNotEmpty() ? path : juce::String ("/");
}
} // namespace kestorpad
