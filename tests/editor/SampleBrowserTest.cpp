/*
 * Runs the editor's sample browser against real folders and audio files on disk, calling its
 * handlers directly and reading its state back. The fixture rebuilds the tree for each test; a
 * test then stores a last directory, opens the editor and its browser, and navigates through row
 * clicks, buttons or menu ids. Navigation updates the current folder, the four column folders with
 * their entries, and the back history, which the tests compare together. Hover and visibility
 * settle on a timer tick, so those checks call tick() first, and previews are heard by rendering a
 * block from the processor.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "TestPalette.h"
#include "browser/BrowserLayout.h"
#include "FolderRoots.h"
#include "RegularFile.h"
#include "lists/SampleBrowserColumnModel.h"
#include "../trigger/ProcessorTestSupport.h"

// The sample browser overlay in process, over a generated sample tree: four
// folder columns, navigation and back history, row clicks with preview,
// hover and favourite stars, the PLACES and path-bar menus, the availability
// of the buttons, and closing.

using namespace EditorTest;

namespace
{
// Each path is built from the member above it, so their order of declaration matters. The
// constructor deletes the tree before filling it, because tests add files and delete folders in
// it.
struct SampleBrowser : EditorFixture
{
    juce::File tree = intaketest::scratchRoot().getChildFile ("browser-tree");
    juce::File kits = tree.getChildFile ("Kits");
    juce::File acoustic = kits.getChildFile ("Acoustic");
    juce::File electronic = kits.getChildFile ("Electronic");

    SampleBrowser()
    {
        tree.deleteRecursively();
        for (const auto& folder : { acoustic.getChildFile ("Brushes"), acoustic.getChildFile ("rooms"),
                                    electronic.getChildFile ("Deep").getChildFile ("Sub") })
            folder.createDirectory();

        writeInto (acoustic, { "kick_V1_RR1.wav", "Kick_v1_rr2.wav", "kick_v2_rr1.wav", "snare.wav" });
        writeInto (electronic, { "clap.wav" });
        acoustic.getChildFile ("readme.txt").replaceWithText ("not audio");
        acoustic.getChildFile (".DS_Store").replaceWithText ("hidden");
    }

    // Writes one audio file per name, with a value that rises by 0.1 per file: the fourth name,
    // snare.wav, gets 0.5. A failed ASSERT returns from this function only; the constructor
    // carries on, but GoogleTest then skips the test body.
    static void writeInto (const juce::File& folder, const juce::StringArray& names)
    {
        for (int i = 0; i < names.size(); ++i)
            ASSERT_TRUE (intaketest::writeAudioFile (folder.getChildFile (names[i]), 48000.0, 1, 2400, 16,
                                                     intaketest::hitAfter (0, 0.2f + 0.1f * (float) i, 48000.0)));
    }

    // The last directory has to be stored before the browser opens, as that is where a fresh
    // browser starts. The returned reference is valid until the editor is reset; preset selects
    // the editor's scale.
    NewProjectAudioProcessorEditor& openBrowserIn (const juce::File& folder, int preset = 0)
    {
        processor.setLastDirectory (folder.getFullPathName());
        auto& e = openEditor (preset);
        e.openSampleBrowser();
        return e;
    }

    // Names in the order the column holds them, so a comparison checks sorting and filtering as
    // well as content.
    juce::StringArray columnNames (int column) const
    {
        juce::StringArray names;
        for (const auto& f : editor->browserColumnEntries[(size_t) column])
            names.add (f.file.getFileName());
        return names;
    }

    /** A click on a row as the column's list reports it: the selection change, then the click. */
    void clickRow (int column, int row, juce::Point<int> inRow = { 5, 5 })
    {
        auto& list = *editor->browserColumnLists[(size_t) column];
        auto& model = *editor->browserColumnModels[(size_t) column];
        list.selectRow (row);
        // The default point lies clear of the favourite star, so a click on a folder row opens it;
        // the star test passes the star's centre instead.
        model.listBoxItemClicked (row, mouseEventAt (list, inRow.toFloat()));
    }

    // A button that was never given the property counts as available.
    bool available (juce::Button& button) const
    {
        return (bool) button.getProperties().getWithDefault ("browserActionAvailable", true);
    }

    /** The first sample of a block the processor renders: the preview if one plays. */
    float renderedPeak()
    {
        // The block goes in silent, so whatever comes out was produced by the processor. The
        // result is the largest absolute value on channel 0 over all 512 samples, and each call
        // moves playback on by one block.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        return block.getMagnitude (0, 0, 512);
    }
};
} // namespace

TEST_F (SampleBrowser, OpensInTheLastFolderWithFourLevelsAndHidesTheMatrixButtons)
{
    auto& e = openBrowserIn (acoustic);

    EXPECT_TRUE (e.sampleBrowserVisible);
    EXPECT_FALSE (e.autoTrimButton.isVisible());
    EXPECT_EQ (e.browserCurrentFolder, acoustic);
    // The current folder takes the last column and its ancestors fill the columns to the left, one
    // level each.
    EXPECT_EQ (e.browserColumnFolders[3], acoustic);
    EXPECT_EQ (e.browserColumnFolders[2], kits);
    EXPECT_EQ (e.browserColumnFolders[1], tree);
    // Folders come before files, and each group is sorted without regard to letter case. The text
    // file and the hidden file from the fixture must not appear.
    EXPECT_EQ (columnNames (3), juce::StringArray ({ "Brushes", "rooms", "kick_V1_RR1.wav", "Kick_v1_rr2.wav",
                                                     "kick_v2_rr1.wav", "snare.wav" }));
    EXPECT_EQ (columnNames (2), juce::StringArray ({ "Acoustic", "Electronic" }));
    // Each ancestor column selects the row that leads to the current folder: Acoustic in column 2,
    // Kits in column 1.
    EXPECT_EQ (e.browserColumnSelectedRows[2], 0);
    EXPECT_EQ (e.browserColumnSelectedRows[1], 0);
    EXPECT_EQ (e.browserColumnLists[2]->getSelectedRow(), 0);
    EXPECT_EQ (e.browserPathBar.getPath(), acoustic.getFullPathName());

    // Nothing has been navigated or selected yet, so back and add-selected are off, while up and
    // add-all already have a folder to work on.
    EXPECT_FALSE (available (e.browserBackButton));
    EXPECT_TRUE (available (e.browserUpButton));
    EXPECT_TRUE (available (e.browserAddAllButton));
    EXPECT_FALSE (available (e.browserAddSelectedButton));
    EXPECT_FALSE (available (e.browserLoadBinButton));

    // The widgets sit where the layout puts them, and show on the first tick.
    const auto layout = kestorpad::BrowserLayout::compute (e.sampleBrowserArea, e.getUiScale());
    EXPECT_EQ (e.browserColumnLists[3]->getBounds(), layout.columns[3]);
    EXPECT_EQ (e.browserLoadBinButton.getBounds(), layout.loadBin);
    EXPECT_EQ (e.binPanelArea, layout.binPanel);
    tick();
    EXPECT_TRUE (e.browserColumnLists[0]->isVisible());
    EXPECT_TRUE (e.browserBinList->isVisible());
}

TEST_F (SampleBrowser, FoldersOpenInTheNextColumnOrShiftTheColumnsAndBackRetracesThem)
{
    auto& e = openBrowserIn (acoustic);

    clickRow (2, 1);   // Electronic, opened from column 2: the columns stay put
    EXPECT_EQ (e.browserCurrentFolder, electronic);
    EXPECT_EQ (e.browserColumnFolders[2], kits);
    EXPECT_EQ (columnNames (3), juce::StringArray ({ "Deep", "clap.wav" }));
    EXPECT_EQ (e.browserColumnSelectedRows[2], 1);

    clickRow (3, 0);   // Deep, opened from the last column: everything moves one to the left
    EXPECT_EQ (e.browserCurrentFolder, electronic.getChildFile ("Deep"));
    EXPECT_EQ (e.browserColumnFolders[2], electronic);
    EXPECT_EQ (columnNames (3), juce::StringArray ("Sub"));

    // After the shift the columns hold the tree, Kits, Electronic and Deep, so row 0 of column 1
    // is Acoustic.
    clickRow (1, 0);   // Acoustic from column 1: shown in column 2, the last column emptied
    EXPECT_EQ (e.browserCurrentFolder, acoustic);
    EXPECT_EQ (e.browserColumnFolders[2], acoustic);
    EXPECT_EQ (e.browserColumnFolders[3], juce::File());
    EXPECT_TRUE (e.browserColumnEntries[3].isEmpty());

    // One entry per folder left behind: Acoustic, Electronic, Deep.
    ASSERT_EQ (e.browserBackHistory.size(), 3);
    EXPECT_TRUE (available (e.browserBackButton));

    e.browserBackClicked();
    EXPECT_EQ (e.browserCurrentFolder, electronic.getChildFile ("Deep"));
    // Going back lays the columns out afresh with the restored folder in the last one, not where
    // it was clicked.
    EXPECT_EQ (e.browserColumnFolders[3], electronic.getChildFile ("Deep"));
    e.browserBackClicked();
    e.browserBackClicked();
    EXPECT_EQ (e.browserCurrentFolder, acoustic);
    EXPECT_TRUE (e.browserBackHistory.isEmpty());
    EXPECT_FALSE (available (e.browserBackButton));

    // Up counts as navigation too: the folder it leaves goes onto the history.
    e.browserUpClicked();
    EXPECT_EQ (e.browserCurrentFolder, kits);
    EXPECT_EQ (e.browserColumnFolders[3], kits);
    EXPECT_EQ (e.browserBackHistory.getLast(), acoustic);

    // A folder that has gone is not shown; back still drops it.
    electronic.deleteRecursively();
    e.navigateBrowserTo (electronic, true, -1);
    EXPECT_EQ (e.browserCurrentFolder, kits);
    e.browserBackHistory.add (electronic);
    e.browserBackClicked();
    EXPECT_EQ (e.browserCurrentFolder, kits);
    // This also shows that the refused navigation added nothing: had it stored Kits, that would
    // now be the last entry instead of Acoustic.
    EXPECT_EQ (e.browserBackHistory.getLast(), acoustic);
}

TEST_F (SampleBrowser, ReopeningShowsTheLastBrowsedFolderAndAClosedBrowserLetsGoOfItsColumns)
{
    auto& e = openBrowserIn (acoustic);
    clickRow (2, 1);
    e.cancelSampleBrowser();

    EXPECT_FALSE (e.sampleBrowserVisible);
    EXPECT_TRUE (e.autoTrimButton.isVisible());   // at once, while the panel still fades out
    // Enough ticks for the fade to end; only then are the lists hidden and the entries and history
    // checked for being empty.
    tick (40);
    EXPECT_FALSE (e.browserColumnLists[0]->isVisible());
    EXPECT_TRUE (e.browserColumnEntries[3].isEmpty());
    EXPECT_TRUE (e.browserBackHistory.isEmpty());

    // Points the stored directory at another folder, so that reopening in Electronic proves that
    // the browser's own last folder takes precedence.
    processor.setLastDirectory (acoustic.getFullPathName());
    e.samplesButtonClicked();
    EXPECT_EQ (e.browserCurrentFolder, electronic);
    EXPECT_EQ (columnNames (3), juce::StringArray ({ "Deep", "clap.wav" }));
    // The same button closes a browser that is open.
    e.samplesButtonClicked();
    EXPECT_FALSE (e.sampleBrowserVisible);
}

TEST_F (SampleBrowser, WithoutAnyFolderToReturnToItStartsAtTheRealRoot)
{
    // The first root that answers: "/" on Linux, the first drive on Windows.
    juce::String root;
    for (const auto& candidate : kestorpad::FolderRoots::all())
        if (root.isEmpty() && kestorpad::RegularFile::isFolder (candidate))
            root = candidate;

    // Climbs from the temp directory to the folder just below its root. JUCE returns a root as its
    // own parent, which ends the loop: for /tmp/a/b it stops at /tmp, whose parent and grandparent
    // are both "/".
    auto topFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    while (topFolder.getParentDirectory().getParentDirectory() != topFolder.getParentDirectory())
        topFolder = topFolder.getParentDirectory();

    // This folder is never created, so the browser has to fall back.
    auto& e = openBrowserIn (tree.getChildFile ("gone"));

    EXPECT_EQ (e.browserCurrentFolder, juce::File (root));
    // A root has no ancestors to fill the columns to its left, so it sits in the first column
    // rather than the last.
    EXPECT_EQ (e.browserColumnFolders[0], juce::File (root));
    // The temp directory may lie on another drive than the first root, and then column 0 cannot be
    // expected to list it.
    if (kestorpad::FolderRoots::pathOf (topFolder.getParentDirectory()).equalsIgnoreCase (root))
    {
        EXPECT_TRUE (columnNames (0).contains (topFolder.getFileName(), true)) << topFolder.getFileName();   // the root's own folders
    EXPECT_FALSE (available (e.browserUpButton));
    }
    EXPECT_EQ (e.browserPathBar.getPath(), root);
}

TEST_F (SampleBrowser, UpClimbsToTheRootOfTheFolderWrittenWithItsSeparator)
{
    auto& e = openBrowserIn (acoustic);
    const auto root = testplatform::hasOneRootFolder ? juce::String ("/") : acoustic.getFullPathName().substring (0, 3);

    int climbed = 0;
    // The limit of 64 ends the loop even if the up button never became unavailable.
    for (; climbed < 64 && available (e.browserUpButton); ++climbed)
        e.browserUpClicked();

    EXPECT_EQ (kestorpad::FolderRoots::pathOf (e.browserCurrentFolder), root);
    EXPECT_EQ (e.browserPathBar.getPath(), root);
    EXPECT_EQ (e.browserColumnFolders[0], juce::File (root));
    // One history entry per step up, starting with the folder the climb began in.
    EXPECT_EQ (e.browserBackHistory.size(), climbed);
    EXPECT_EQ (e.browserBackHistory.getFirst(), acoustic);
    e.browserUpClicked();   // nothing above the root
    EXPECT_EQ (e.browserBackHistory.size(), climbed);

    // The path-bar menu of the root: the root ticked, led by the other roots that answered.
    const auto menu = e.preparePathBarMenu();
    EXPECT_EQ (e.pathBarMenuChain, juce::StringArray (root));
    juce::PopupMenu::MenuItemIterator item (menu);
    // Skips the entries of other roots and stops at the first entry of the folder chain, which for
    // a root is the root itself.
    while (item.next() && item.getItem().itemID != kestorpad::firstPathBarMenuId) {}
    EXPECT_EQ (item.getItem().text, root);
    EXPECT_TRUE (item.getItem().isTicked);

    e.browserBackClicked();
    // One step back is the folder directly below the root, so its parent must be the root again.
    EXPECT_EQ (kestorpad::FolderRoots::parentOf (kestorpad::FolderRoots::pathOf (e.browserCurrentFolder)), root);
}

TEST_F (SampleBrowser, SelectingAnAudioFileAuditionsItOnlyWhilePreviewIsOn)
{
    processor.prepareToPlay (48000.0, 512);
    ProcessorTest::setParameter (processor, "mix", 100.0f);
    auto& e = openBrowserIn (acoustic);

    // Rows 0 and 1 are the folders Brushes and rooms, so the four audio files are rows 2 to 5.
    clickRow (3, 5);   // snare.wav
    EXPECT_EQ (e.browserSelectedFile, acoustic.getChildFile ("snare.wav"));
    EXPECT_EQ (e.browserActiveColumn, 3);
    EXPECT_GT (renderedPeak(), 0.1f);
    EXPECT_TRUE (available (e.browserAddSelectedButton));

    processor.filePreview.requestStop();
    // This block is rendered and thrown away after the stop request, so that no rest of the snare
    // is measured below.
    renderedPeak();
    e.browserPreviewButton.setToggleState (false, juce::dontSendNotification);
    // The toggle state was set without a notification, so the handler has to be called by hand.
    e.previewToggled();
    clickRow (3, 4);
    EXPECT_EQ (e.browserSelectedFile, acoustic.getChildFile ("kick_v2_rr1.wav"));
    EXPECT_EQ (renderedPeak(), 0.0f);

    // A file the library refuses is not played; its reason becomes the browser toast.
    e.browserPreviewButton.setToggleState (true, juce::dontSendNotification);
    e.previewToggled();
    // At 48000 Hz, 1440049 frames are 49 more than thirty seconds; the message rounds that up to
    // 00:31.
    intaketest::writeClaimingWav (acoustic.getChildFile ("zz-long.wav"), 48000, 1, 16, 1440049);
    // The column was read before this file existed; after the refresh the file sorts last, as row
    // 6.
    e.refreshBrowserColumns();
    clickRow (3, 6);
    EXPECT_EQ (e.browserToast.text, "Skipped: \"zz-long.wav\" is 00:31. Max 00:30.");
    EXPECT_EQ (renderedPeak(), 0.0f);
}

TEST_F (SampleBrowser, HoveringAFolderRowShowsItsStarAndAStarClickTogglesTheFavouriteWithoutOpening)
{
    auto& e = openBrowserIn (acoustic);
    tick();
    auto& list = *e.browserColumnLists[3];
    // Row positions are relative to the list, so adding the list's position gives editor
    // coordinates for the pointer.
    const auto rowBounds = list.getRowPosition (1, true) + list.getPosition();   // "rooms"
    // The star's bounds are relative to its row, so the pointer target adds the row's position,
    // while clicks and the painted row image use them as they are.
    const auto star = e.getFavouriteStarBounds (list.getVisibleRowWidth(), list.getRowHeight());

    pointAt ({ rowBounds.getX() + 10, rowBounds.getCentreY() });
    // Moving the pointer is not enough: the hover fields are brought up to date by the tick.
    tick();
    EXPECT_EQ (std::make_tuple (e.browserHoverColumn, e.browserHoverRow, e.browserHoverOnStar), std::make_tuple (3, 1, false));

    // Paints the "rooms" row alone on a black image. The result depends on the editor's current
    // hover state, so the same call gives a different star before and after the pointer moves onto
    // it.
    const auto paintRow = [&]
    {
        juce::Image image (juce::Image::RGB, list.getVisibleRowWidth(), list.getRowHeight(), true);
        juce::Graphics g (image);
        e.paintBrowserRow (3, 1, g, image.getWidth(), image.getHeight(), false);
        return image;
    };
    const auto centre = star.getCentre();
    EXPECT_FALSE (pixelIs (paintRow(), centre.x, centre.y, juce::Colours::black.interpolatedWith (palette::gold, 0.92f), 20));

    pointAt (rowBounds.getPosition() + star.getCentre());
    tick();
    EXPECT_TRUE (e.browserHoverOnStar);
    EXPECT_TRUE (pixelIs (paintRow(), centre.x, centre.y, juce::Colours::black.interpolatedWith (palette::gold, 0.92f), 20));

    // Files have no star; leaving the column clears the hover.
    pointAt (list.getPosition() + list.getRowPosition (3, true).getCentre());
    tick();
    EXPECT_EQ (e.browserHoverRow, -1);

    const auto rooms = acoustic.getChildFile ("rooms").getFullPathName();
    // Read before the click, so the tick afterwards can be seen to pick up a newer revision.
    const auto seen = e.favouritesRevisionSeen;
    clickRow (3, 1, star.getCentre());
    EXPECT_TRUE (processor.isFavouriteFolder (rooms));
    EXPECT_EQ (e.browserCurrentFolder, acoustic);
    tick();
    EXPECT_NE (e.favouritesRevisionSeen, seen);   // the tick follows the process-wide counter

    // A double click on the star must not open the folder either.
    e.browserColumnModels[3]->listBoxItemDoubleClicked (1, mouseEventAt (list, star.getCentre().toFloat()));
    EXPECT_EQ (e.browserCurrentFolder, acoustic);
    EXPECT_TRUE (e.isOverFavouriteStar (3, 1, star.getCentre()));
    EXPECT_FALSE (e.isOverFavouriteStar (3, 2, star.getCentre()));   // a file row
    // Toggled off again, so the folder does not stay a favourite after the test.
    processor.toggleFavouriteFolder (rooms);
}

TEST_F (SampleBrowser, PlacesAndThePathBarMenuNavigateWithHistory)
{
    // The framework's places: under the scratch home on Linux, the user's profile on Windows.
    useScratchHome();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The folders must exist before Downloads is chosen below, since the browser does not navigate
    // to a missing folder.
    for (const auto& place : { juce::File::getSpecialLocation (juce::File::userDesktopDirectory),
                               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), home.getChildFile ("Downloads") })
        place.createDirectory();

    // Root on Linux; each drive that answers on Windows.
    std::vector<int> rootIds, otherRootIds;
    const auto roots = kestorpad::FolderRoots::all();
    const auto top = testplatform::hasOneRootFolder ? juce::String ("/") : acoustic.getFullPathName().substring (0, 3);
    for (int i = 0; i < roots.size(); ++i)
        if (kestorpad::RegularFile::isFolder (roots[i]))
        {
            // The menu ids are built from a root's index in the full list, so roots that do not
            // answer leave gaps in the numbering. The root that holds the tree is left out of
            // otherRootIds.
            rootIds.push_back (kestorpad::PlacesMenuIds::rootId (i));
            if (! roots[i].equalsIgnoreCase (top))
                otherRootIds.push_back (kestorpad::firstPathBarRootId + i);
        }
    const auto withRoots = [&rootIds] (std::vector<int> ids)
    {
        ids.insert (ids.end(), rootIds.begin(), rootIds.end());
        return ids;
    };

    auto& e = openBrowserIn (acoustic);
    const auto placeIds = [] (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                ids.push_back (it.getItem().itemID);
        return ids;
    };

    // The favourite toggle, id 8, leads the menu, followed by the fixed places and then the roots.
    // Once a favourite exists, its id 1000 comes right after the toggle.
    EXPECT_EQ (placeIds (e.preparePlacesMenu()), withRoots ({ 8, 1, 2, 3, 4, 5 }));
    e.placesMenuItemChosen (8);
    EXPECT_TRUE (processor.isFavouriteFolder (acoustic.getFullPathName()));
    EXPECT_EQ (placeIds (e.preparePlacesMenu()), withRoots ({ 8, 1000, 1, 2, 3, 4, 5 }));

    e.placesMenuItemChosen (4);
    EXPECT_EQ (e.browserCurrentFolder, home.getChildFile ("Downloads"));
    EXPECT_EQ (e.browserBackHistory.getLast(), acoustic);
    EXPECT_EQ (e.browserColumnFolders[3], e.browserCurrentFolder);

    // The result acts on the copies taken when the menu opened.
    e.preparePlacesMenu();
    e.placesMenuItemChosen (1000);
    EXPECT_EQ (e.browserCurrentFolder, acoustic);
    // The current folder is Acoustic again, so the toggle removes the favourite it added above.
    e.placesMenuItemChosen (8);
    EXPECT_FALSE (processor.isFavouriteFolder (acoustic.getFullPathName()));

    const auto pathMenu = e.preparePathBarMenu();
    // JUCE does not count separators in getNumItems, so the total is the folder chain plus the
    // other roots.
    ASSERT_EQ (pathMenu.getNumItems(), e.pathBarMenuChain.size() + (int) otherRootIds.size());
    EXPECT_EQ (placeIds (pathMenu).front(), otherRootIds.empty() ? kestorpad::firstPathBarMenuId : otherRootIds.front());
    EXPECT_EQ (e.pathBarMenuChain[e.pathBarMenuChain.size() - 1], acoustic.getFullPathName());
    juce::PopupMenu::MenuItemIterator last (pathMenu);
    while (last.next() && last.getItem().text != "Acoustic") {}
    EXPECT_TRUE (last.getItem().isTicked);

    // Ids of the chain start at 100 for the root, so the id of a folder is 100 plus its index in
    // the chain.
    e.pathBarMenuItemChosen (100 + e.pathBarMenuChain.indexOf (tree.getFullPathName()));
    EXPECT_EQ (e.browserCurrentFolder, tree);
    EXPECT_EQ (e.browserBackHistory.getLast(), acoustic);
    // A JUCE popup menu reports 0 when it is dismissed without a choice, so the folder must stay
    // as it is.
    e.pathBarMenuItemChosen (0);
    EXPECT_EQ (e.browserCurrentFolder, tree);

    // Another drive, from the top of the path-bar menu, and back.
    if (! otherRootIds.empty())
    {
        e.preparePathBarMenu();
        e.pathBarMenuItemChosen (otherRootIds.front());
        // Subtracting the first root id gives back the index into the full list of roots.
        EXPECT_EQ (kestorpad::FolderRoots::pathOf (e.browserCurrentFolder),
                   roots[otherRootIds.front() - kestorpad::firstPathBarRootId]);
        e.browserBackClicked();
        EXPECT_EQ (e.browserCurrentFolder, tree);
    }

    // No current folder at all: no favourite toggle, no path-bar menu.
    e.browserCurrentFolder = juce::File();
    // Without the toggle the menu starts with the first fixed place, id 1.
    EXPECT_EQ (placeIds (e.preparePlacesMenu()).front(), 1);
    EXPECT_EQ (e.preparePathBarMenu().getNumItems(), 0);
}

TEST_F (SampleBrowser, RowsShowNamesColoursAndTheSelectionAtEachScale)
{
    for (const auto preset : { 0, 2 })
    {
        auto& e = openBrowserIn (acoustic, preset);
        auto& list = *e.browserColumnLists[2];
        const auto w = list.getVisibleRowWidth(), h = list.getRowHeight();
        EXPECT_EQ (h, preset == 0 ? 19 : 38);

        juce::Image image (juce::Image::RGB, w, h, true);
        {
            juce::Graphics g (image);
            e.paintBrowserRow (2, 0, g, w, h, true);
        }
        // An alpha of 0x33 is 51 of 255, or a fifth, so the selected row reads as the gold at 20
        // percent over the black image.
        const auto fill = juce::Colours::black.overlaidWith (juce::Colour (0x33d5bf7a));
        EXPECT_TRUE (pixelIs (image, w / 2, 2 * e.scaled (1) + 1, fill, 2)) << preset;
        EXPECT_TRUE (anyPixelNear (image, { e.scaled (8), 0, e.scaled (40), h }, juce::Colour (0xfff6f1e2), 40)) << preset;
        // The arrow of a folder row, right of the text box.
        EXPECT_TRUE (anyPixelNear (image, { w - e.scaled (12), 0, e.scaled (6), h }, juce::Colour (0xfff6f1e2), 90)) << preset;
        // Deletes the editor, so the next preset opens a new one; e and list must not be used
        // after this.
        editor.reset();
    }
}

TEST_F (SampleBrowser, TheOpenPanelPaintedFromItsCacheLooksAsWhenDrawnDirectly)
{
    for (const auto preset : { 0, 2 })
    {
        auto& e = openBrowserIn (acoustic, preset);
        // Below 1 but very close: at this alpha a channel changes by less than 255 * 0.0015, about
        // 0.4, so the two pictures can be compared with a tolerance of 1.
        e.sampleBrowserAlpha = 0.9985f;   // still fading in: drawn directly
        const auto direct = paintEditor (e);
        e.sampleBrowserAlpha = 1.0f;      // settled: from the cache
        // The first paint at full alpha gives the cache a chance to fill, so the picture compared
        // is taken from the second.
        paintEditor (e);
        const auto cached = paintEditor (e);

        // Counting the differences gives one failure with a total instead of one for each pixel.
        int differing = 0;
        for (int y = 0; y < e.getHeight(); ++y)
            for (int x = 0; x < e.getWidth(); ++x)
                differing += pixelIs (cached, x, y, direct.getPixelAt (x, y), 1) ? 0 : 1;

        EXPECT_EQ (differing, 0) << "preset " << preset;
        // Two equally empty pictures would also match, so this checks that the bin panel's dark
        // fill is really there.
        EXPECT_TRUE (pixelIs (cached, e.binPanelArea.getCentreX(), e.binPanelArea.getBottom() - e.scaled (6),
                              juce::Colour (0xff06080c), 6)) << "preset " << preset;
        editor.reset();
    }
}
