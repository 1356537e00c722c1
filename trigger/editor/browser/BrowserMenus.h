#pragma once
#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

// The contents of the sample browser's two menus, worked out without any
// component: the PLACES menu (places, the last loaded folder, favourites) and
// the path-bar menu (the current folder and its ancestors).

namespace kestorpad
{
/** The folders the PLACES menu offers, copied when it opens. */
struct PlacesMenuFolders
{
    juce::String current;             // the browser's current folder
    bool currentIsFavourite = false;
    juce::StringArray favourites;     // existing favourite folders, in list order
    juce::String home, desktop, documents, downloads, lastLoaded, volumes;
    juce::StringArray roots;          // the file system's roots: "/" on Linux, the drives on Windows

    /** Home, Desktop and Documents from the framework's special locations,
        Downloads as "Downloads" under home, "/Volumes", the file system's
        roots, and the favourites of the process. */
    static PlacesMenuFolders capture (const juce::String& currentFolder, const juce::String& lastLoadedFolder);
};

/** PLACES menu item ids. */
namespace PlacesMenuIds
{
constexpr int lastLoaded = 1, home = 2, desktop = 3, downloads = 4, documents = 5, volumes = 6, root = 7;
constexpr int toggleFavourite = 8;
constexpr int firstExtraRoot = 500;   // roots after the first (drives beyond the first on Windows)
constexpr int firstFavourite = 1000;

/** The id of the root at index i of PlacesMenuFolders::roots: Root for the first. */
constexpr int rootId (int index) { return index == 0 ? root : firstExtraRoot + index; }
} // namespace PlacesMenuIds

struct BrowserMenuItem
{
    int id = 0;
    juce::String text;
    bool ticked = false;
    bool separatorAfter = false;
};

/** The PLACES menu in order: the favourite toggle for an existing current
    folder, the favourites, the last loaded folder, Home, Desktop, Downloads,
    Documents, Volumes and the roots, each only when its folder exists. The
    root "/" reads "Root"; any other root (a drive) reads as its path, "C:\". */
std::vector<BrowserMenuItem> makePlacesMenuItems (const PlacesMenuFolders& folders);

/** makePlacesMenuItems with what a listing found out: exists tells which folders existed then. */
std::vector<BrowserMenuItem> makePlacesMenuItems (const PlacesMenuFolders& folders,
                                                  const std::function<bool (const juce::String&)>& exists);

/** The folder a place id leads to (1..7, a root's id; any other id below 1000
    counts as the first root), or favourite id - 1000; empty for a favourite
    index out of range. */
juce::String getPlacesMenuTarget (const PlacesMenuFolders& folders, int id);

/** The existing folder and its existing ancestors as paths, top-most first
    ("/" on Linux, the drive's root or the network share on Windows); empty
    when the folder does not exist. */
juce::StringArray getPathBarChain (const juce::String& folder);

/** The path-bar menu: item j (id 100 + j) is chain entry j by its name, the
    entry equal to the current folder (ignoring letter case) ticked. */
std::vector<BrowserMenuItem> makePathBarMenuItems (const juce::StringArray& chain, const juce::String& currentFolder);

/** The path-bar menu led by the file system's other roots: each root that is
    not the chain's own top (ignoring letter case), id firstPathBarRootId + its
    index in roots, by its path, a separator after the last; then the chain as
    above. With one root ("/" on Linux) it is the chain alone. */
std::vector<BrowserMenuItem> makePathBarMenuItems (const juce::StringArray& chain, const juce::String& currentFolder,
                                                   const juce::StringArray& roots);

constexpr int firstPathBarRootId = 10;
constexpr int firstPathBarMenuId = 100;

/** A folder's name in the menus and rows: the text after the last "/" or "\",
    the whole path when that is empty, "/" when the path is empty too. */
juce::String getFolderMenuText (const juce::String& path);
} // namespace kestorpad
