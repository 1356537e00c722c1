#pragma once
#include <juce_core/juce_core.h>
#include "BrowserEntry.h"
#include "BrowserMenus.h"
#include <array>
#include <functional>
#include <set>

namespace kestorpad
{
/** A request's fromColumn that keeps the columns where they are (a refresh). */
constexpr int keepColumns = -2;

/** Where the browser was asked to go, with what it knew then. */
struct BrowserColumnsRequest
{
    juce::StringArray candidates;   // folders to show, the first that exists wins
    bool nearestExisting = false;   // a missing first candidate leads to its nearest existing ancestor, and says so
    int fromColumn = -1;            // the column the folder was opened from, -1 for none
    int firstCrumb = 0;             // the first column's level before the move
    int columnCount = 4;
    juce::String selectedFile;      // the audio file selected in the last level
    juce::String lastLoadedFolder;  // for the PLACES menu
};

/** Everything the browser shows for one folder, read in one go off the window thread: the
    columns, the facts its buttons and menus need, and why the folder asked for is not the one
    shown (the text of a toast, empty when all went as asked). */
struct BrowserColumnsListing
{
    juce::String folder;                        // the folder shown; empty when none could be
    juce::StringArray crumbs;                   // folder and its ancestors, top-most first
    int firstCrumb = 0;
    std::array<juce::String, 4> columnFolders;
    std::array<juce::Array<BrowserEntry>, 4> columns;
    std::array<int, 4> selectedRows { -1, -1, -1, -1 };
    bool canGoUp = false;
    juce::String failure;                       // why the folder asked for is not shown, or could not be read
    juce::StringArray pathBarChain;             // for the path-bar menu
    juce::StringArray roots;                    // the file system's roots that answered, for the path-bar menu
    PlacesMenuFolders places;                   // for the PLACES menu, its folders not yet looked at
};

/** Lists what a request asks for; isCancelled is asked between folders. */
BrowserColumnsListing listBrowserColumns (const BrowserColumnsRequest& request, const std::function<bool()>& isCancelled);

/** The PLACES menu's folders (its favourites being the stored list) with nothing asked of the file system. */
PlacesMenuFolders capturePlacesWithoutChecks (const juce::String& current, const juce::String& lastLoaded);

/** Which of the places' folders and stored favourites exist: a call per folder, for the worker.
    Apart from the listing, so that a favourite on a share that stopped answering holds up only
    this question and not the columns, which are read first. */
std::set<juce::String> findExistingPlaces (const PlacesMenuFolders& places);

/** The first column's level after a move to the last crumb, as the columns move: a folder opened
    in columns 0 to 2 shows in the next column and the columns stay put; otherwise the last
    columnCount levels show. */
int firstCrumbAfterMove (const juce::StringArray& crumbs, int fromColumn, int previousFirstCrumb, int columnCount);
} // namespace kestorpad
