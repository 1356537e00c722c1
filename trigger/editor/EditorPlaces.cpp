#include "PluginEditor.h"
#include "browser/FavouriteStar.h"
#include "FolderRoots.h"
#include "RegularFile.h"
#include "UiSettings.h"
#include <unordered_set>

// The PLACES and path-bar menus and the favourite stars on folder rows. A
// menu is built from the state of the moment it opens; its result acts on
// the copies taken then (only the favourite toggle reads the current folder
// again when it is chosen).

namespace
{
void addItems (juce::PopupMenu& menu, const std::vector<kestorpad::BrowserMenuItem>& items)
{
    for (const auto& item : items)
    {
        menu.addItem (item.id, item.text, true, item.ticked);

        if (item.separatorAfter)
            menu.addSeparator();
    }
}
} // namespace

//==============================================================================
juce::PopupMenu NewProjectAudioProcessorEditor::preparePlacesMenu()
{
    // The places as the background check found them when the browser opened, and the favourites
    // as they are now (one added since is a folder the columns list).
    placesMenuFolders = listedPlaces;
    placesMenuFolders.current = kestorpad::FolderRoots::pathOf (browserCurrentFolder);
    placesMenuFolders.lastLoaded = audioProcessor.getLastDirectory();
    const auto listedAsFolder = [this] (const juce::String& folder)
    {
        for (const auto& entries : browserColumnEntries)
            for (const auto& entry : entries)
                if (entry.isFolder && entry.file.getFullPathName() == folder)
                    return true;

        return folder == kestorpad::FolderRoots::pathOf (browserCurrentFolder);
    };
    const auto existed = [this, listedAsFolder] (const juce::String& folder)
    {
        return folder.isNotEmpty() && (listedExistingPlaces.count (folder) > 0 || listedAsFolder (folder));
    };

    placesMenuFolders.favourites.clear();
    for (const auto& favourite : UiSettings::getStoredFavouriteFolders())
        if (existed (favourite))
            placesMenuFolders.favourites.add (favourite);

    placesMenuFolders.currentIsFavourite = existed (placesMenuFolders.current)
                                        && UiSettings::getStoredFavouriteFolders().contains (placesMenuFolders.current);
    juce::PopupMenu menu;
    addItems (menu, kestorpad::makePlacesMenuItems (placesMenuFolders, existed));
    return menu;
}

void NewProjectAudioProcessorEditor::showPlacesMenu()
{
    showBrowserMenu (preparePlacesMenu(), browserPlacesButton, 150, [] (NewProjectAudioProcessorEditor& editor, int id)
                     { editor.placesMenuItemChosen (id); });
}

void NewProjectAudioProcessorEditor::placesMenuItemChosen (int itemId)
{
    if (itemId == 0)
        return;

    if (itemId == kestorpad::PlacesMenuIds::toggleFavourite)
    {
        audioProcessor.toggleListedFavouriteFolder (kestorpad::FolderRoots::pathOf (browserCurrentFolder));
        markFavouriteRows();

        for (auto& list : browserColumnLists)
            list->repaint();
    }
    else if (itemId < kestorpad::PlacesMenuIds::firstFavourite
             || itemId - kestorpad::PlacesMenuIds::firstFavourite < placesMenuFolders.favourites.size())
    {
        const auto target = kestorpad::getPlacesMenuTarget (placesMenuFolders, itemId);

        // A place that has gone since the menu opened leads to its nearest existing folder.
        if (kestorpad::RegularFile::isUsablePath (target))
            navigateBrowserTo (juce::File (target), true, -1);
    }

    focusActiveBrowserList();
}

//==============================================================================
juce::PopupMenu NewProjectAudioProcessorEditor::preparePathBarMenu()
{
    pathBarMenuChain.clear();
    pathBarMenuRoots.clear();
    juce::PopupMenu menu;

    // The chain as the last listing found it; none without a current folder.
    if (browserCurrentFolder == juce::File())
        return menu;

    pathBarMenuChain = listedPathBarChain;
    pathBarMenuRoots = listedRoots;
    addItems (menu, kestorpad::makePathBarMenuItems (pathBarMenuChain, kestorpad::FolderRoots::pathOf (browserCurrentFolder),
                                                     pathBarMenuRoots));
    return menu;
}

void NewProjectAudioProcessorEditor::showPathBarMenu()
{
    auto menu = preparePathBarMenu();

    if (menu.getNumItems() > 0)
        showBrowserMenu (std::move (menu), browserPathBar, 180, [] (NewProjectAudioProcessorEditor& editor, int id)
                         { editor.pathBarMenuItemChosen (id); });
}

void NewProjectAudioProcessorEditor::pathBarMenuItemChosen (int itemId)
{
    if (itemId < kestorpad::firstPathBarRootId)
        return;

    const auto& folders = itemId < kestorpad::firstPathBarMenuId ? pathBarMenuRoots : pathBarMenuChain;
    const auto index = itemId - (itemId < kestorpad::firstPathBarMenuId ? kestorpad::firstPathBarRootId : kestorpad::firstPathBarMenuId);

    if (index < folders.size())
        navigateBrowserTo (juce::File (folders[index]), true, -1);

    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::showBrowserMenu (juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                                                      std::function<void (NewProjectAudioProcessorEditor&, int)> chosen)
{
    // The menu draws with a look of its own that its callback keeps alive: the menu window
    // can outlive this editor by a message-loop turn when the editor closes under it.
    auto look = std::make_shared<SampleBrowserPopupLookAndFeel>();
    look->scale = browserPopupLookAndFeel.scale;
    menu.setLookAndFeel (look.get());

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&target)
                             .withStandardItemHeight (scaled (22))
                             .withMinimumWidth (scaled ((float) minimumWidth));

    menu.showMenuAsync (options, [safeEditor = juce::Component::SafePointer<NewProjectAudioProcessorEditor> (this),
                                  look, chosen = std::move (chosen)] (int id)
    {
        if (auto* editor = safeEditor.getComponent())
            chosen (*editor, id);
    });
}

//==============================================================================
juce::Rectangle<int> NewProjectAudioProcessorEditor::getFavouriteStarBounds (int rowWidth, int rowHeight) const
{
    return { juce::jmax (0, rowWidth - scaled (18) - scaled (17)), 0, scaled (17), rowHeight };
}

bool NewProjectAudioProcessorEditor::isOverFavouriteStar (int column, int row, juce::Point<int> pointInRow)
{
    if (! juce::isPositiveAndBelow (column, numBrowserColumns)
        || ! juce::isPositiveAndBelow (row, browserColumnEntries[(size_t) column].size())
        || ! browserColumnEntries[(size_t) column].getReference (row).isFolder)
        return false;

    const auto* list = browserColumnLists[(size_t) column].get();
    return list != nullptr && getFavouriteStarBounds (list->getVisibleRowWidth(), list->getRowHeight()).contains (pointInRow);
}

void NewProjectAudioProcessorEditor::markFavouriteRows()
{
    // A row listed as a folder existed then; the favourites list decides the rest, as
    // isFavouriteFolder does, without asking the file system for every row again.
    const auto stored = UiSettings::getStoredFavouriteFolders();
    const std::unordered_set<juce::String> favourites (stored.begin(), stored.end());

    for (auto& entries : browserColumnEntries)
        for (auto& entry : entries)
            entry.isFavourite = entry.isFolder && favourites.count (entry.file.getFullPathName()) > 0;
}

void NewProjectAudioProcessorEditor::paintFavouriteStar (juce::Graphics& g, int column, int row, bool favourite,
                                                         int width, int height)
{
    const auto hovered = column == browserHoverColumn && row == browserHoverRow;
    const auto hot = hovered && browserHoverOnStar;

    if (! favourite && ! hovered)
        return;

    const auto bounds = getFavouriteStarBounds (width, height).toFloat();
    const auto side = (juce::jmin (bounds.getWidth(), bounds.getHeight()) - scaledFloat (5.0f)) * 0.5f;
    const auto star = kestorpad::createFavouriteStarPath (bounds.withSizeKeepingCentre (side, side));
    const auto strong = favourite || hot;

    g.setColour (juce::Colour (0xd5bf7au).withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (255.0f * (strong ? 0.92f : 0.68f)))));

    if (strong)
        g.fillPath (star);

    g.strokePath (star, juce::PathStrokeType (scaledStroke (1.0f)));
}
