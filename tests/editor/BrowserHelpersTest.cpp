/*
 * Tests the browser's helpers by giving them real scratch folders or plain path text and comparing
 * the lists, menu items and rectangles they return. The menu tests go both ways: folders become
 * items with ids, and an id is turned back into its folder. An id therefore has to be built and
 * resolved from the same unchanged PlacesMenuFolders. Tests that need a FIFO skip themselves where
 * the platform has none.
 */
#include "EditorFixture.h"
#include "TestPlatform.h"
#include "browser/BrowserFolderListing.h"
#include "browser/BrowserLayout.h"
#include "browser/BrowserMenus.h"
#include "browser/PathRepeatFilter.h"

// The browser's pieces that need no editor: what a column lists, the folder
// chain of the path bar, the PLACES items and the overlay's layout.

using namespace kestorpad;

namespace
{
// Returns the new folder so that calls can be nested to build a chain from the outside in.
juce::File makeFolder (const juce::File& parent, const juce::String& name)
{
    const auto folder = parent.getChildFile (name);
    folder.createDirectory();
    return folder;
}

// Takes the name from the entry's file and keeps the order, so comparing the result also checks
// the sorting.
juce::StringArray namesOf (const juce::Array<BrowserEntry>& entries)
{
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.file.getFileName());
    return names;
}

/** The top of a folder's chain: "/" on Linux, the drive's root ("C:\\") on Windows. */
juce::String browserHelpersRootOf (const juce::File& folder)
{
    return testplatform::hasOneRootFolder ? juce::String ("/") : folder.getFullPathName().substring (0, 3);
}

// Drops ticks and separators, which the tests check on the items themselves where they matter.
std::vector<std::pair<int, juce::String>> idsAndTexts (const std::vector<BrowserMenuItem>& items)
{
    std::vector<std::pair<int, juce::String>> result;
    for (const auto& item : items)
        result.emplace_back (item.id, item.text);
    return result;
}
} // namespace

TEST (BrowserFolderListing, FoldersThenAudioFilesEachSortedIgnoringCaseWithoutHiddenOrOtherFiles)
{
    const auto folder = intaketest::scratchFolder ("listing");
    for (const char* name : { "snare.WAV", "Kick.wav", "hat.flac", "notes.txt", ".hidden.wav", "crash.mp3" })
        folder.getChildFile (name).replaceWithText ("x");
    // "beta.wav" is a folder, so it must sort among the folders, between "Alpha" and "zeta", and
    // be absent from the sample files.
    for (const char* name : { "zeta", "Alpha", ".git", "beta.wav" })
        makeFolder (folder, name);
    if (! testplatform::hasFifos())
        GTEST_SKIP() << testplatform::noFifos;
    ASSERT_TRUE (testplatform::makeFifo (folder.getChildFile ("pipe.wav").getFullPathName().toStdString()));

    EXPECT_EQ (namesOf (listBrowserFolder (folder)),
               juce::StringArray ({ "Alpha", "beta.wav", "zeta", "crash.mp3", "hat.flac", "Kick.wav", "snare.WAV" }));

    // The same four files in the same order as the column's file rows, but as full paths and
    // without the folders.
    const auto files = listSampleFilesIn (folder);
    juce::StringArray expected;
    for (const char* name : { "crash.mp3", "hat.flac", "Kick.wav", "snare.WAV" })
        expected.add (folder.getChildFile (name).getFullPathName());
    EXPECT_EQ (files, expected);

    // A missing folder and a path that is a file both list as empty.
    EXPECT_TRUE (listBrowserFolder (folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (listBrowserFolder (folder.getChildFile ("Kick.wav")).isEmpty());
}

TEST (PathRepeatFilter, APathIsARepeatExactlyWhenItEqualsAnEarlierOneIgnoringCase)
{
    // Reads the bytes as UTF-8, so the two names below differ only in the case of one accented
    // letter.
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    // Traced from the start: the first path is new, "/k/KICK.WAV" repeats it, and "/k/kick.wav "
    // is new again because its trailing space counts. "/K/kick.wav" is a repeat, as the case of
    // folders is ignored too.
    const juce::StringArray paths { "/k/Kick.wav", "/k/KICK.WAV", "/k/kick.wav ", "/k/Snare.wav", "/k/snare.wav", "/K/kick.wav",
                                    utf8 ("/k/\xc3\x84ra.wav"), utf8 ("/k/\xc3\xa4ra.wav"), "/k/kick.wav" };
    PathRepeatFilter repeats;

    for (int i = 0; i < paths.size(); ++i)
    {
        // Works out the answer the slow way, by comparing with every earlier path. Since it uses
        // equalsIgnoreCase, the filter has to agree with JUCE's own idea of case, accented letters
        // included.
        auto earlier = false;
        for (int j = 0; j < i; ++j)
            earlier = earlier || paths[j].equalsIgnoreCase (paths[i]);

        // Called exactly once per path and in order, because the filter's answer depends on the
        // paths it was given before.
        EXPECT_EQ (repeats.isNew (paths[i]), ! earlier) << paths[i];
    }
}

TEST (BrowserMenus, PathBarChainRunsFromTheRootToTheFolder)
{
    const auto deep = makeFolder (makeFolder (intaketest::scratchFolder ("chain"), "Kits"), "Acoustic");
    const auto chain = getPathBarChain (deep.getFullPathName());
    const auto root = browserHelpersRootOf (deep);

    ASSERT_GE (chain.size(), 3);
    EXPECT_EQ (chain[0], root);
    EXPECT_EQ (chain[chain.size() - 1], deep.getFullPathName());
    EXPECT_EQ (chain[chain.size() - 2], deep.getParentDirectory().getFullPathName());

    // The current folder is passed in upper case to show that the tick is found ignoring case.
    const auto items = makePathBarMenuItems (chain, deep.getFullPathName().toUpperCase());
    ASSERT_EQ ((int) items.size(), chain.size());
    EXPECT_EQ (items[0].id, 100);
    EXPECT_EQ (items[0].text, root);
    EXPECT_EQ (items.back().text, "Acoustic");
    // An item's id is 100 plus its place in the chain, so a chain of 5 folders has ids 100 to 104.
    EXPECT_EQ (items.back().id, 100 + chain.size() - 1);
    for (size_t j = 0; j < items.size(); ++j)
        EXPECT_EQ (items[j].ticked, j + 1 == items.size()) << j;

    // A folder that does not exist gives no chain at all, where getFolderBreadcrumbs would fall
    // back to the home folder.
    EXPECT_TRUE (getPathBarChain (deep.getChildFile ("gone").getFullPathName()).isEmpty());
    EXPECT_EQ (getPathBarChain (root), juce::StringArray (root));

    // Another platform's path names nothing here.
    EXPECT_TRUE (getPathBarChain (testplatform::hasOneRootFolder ? "C:\\Users\\me" : "/usr").isEmpty());
}

TEST (BrowserMenus, PathBarMenuOffersTheOtherRootsAboveTheChain)
{
    const juce::StringArray chain { "C:\\", "C:\\Kits" };
    // Other roots get 10 plus their place in the list passed in. "c:\" at place 1 equals the
    // chain's top ignoring case and is left out, yet "D:\" at place 2 keeps id 12, so ids do not
    // shift when a root is dropped.
    const auto items = makePathBarMenuItems (chain, "C:\\Kits", { "A:\\", "c:\\", "D:\\" });
    const std::vector<std::pair<int, juce::String>> expected { { 10, "A:\\" }, { 12, "D:\\" }, { 100, "C:\\" }, { 101, "Kits" } };
    EXPECT_EQ (idsAndTexts (items), expected);
    // The separator follows the last of the other roots and divides them from the chain.
    EXPECT_TRUE (items[1].separatorAfter);
    EXPECT_FALSE (items[0].separatorAfter);
    EXPECT_TRUE (items[3].ticked);

    // One root, the chain's own top: the chain alone.
    EXPECT_EQ (idsAndTexts (makePathBarMenuItems ({ "/", "/k" }, "/k", { "/" })),
               (std::vector<std::pair<int, juce::String>> { { 100, "/" }, { 101, "k" } }));
}

TEST (BrowserMenus, MenuTextIsTheNameAfterTheLastSeparator)
{
    // Both kinds of separator are understood on either platform. A path with no name to show, "/"
    // or empty, reads "/", and a bare "D:" stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        { "/home/me/Kits", "Kits" }, { "/", "/" }, { "", "/" }, { "D:", "D:" }, { "C:\\Samples\\Snares", "Snares" },
    };

    for (const auto& [path, text] : cases)
        EXPECT_EQ (getFolderMenuText (path), text) << path;
}

TEST (BrowserMenus, PlacesListOnlyExistingFoldersInTheirOrderWithSeparators)
{
    const auto root = intaketest::scratchFolder ("places");
    PlacesMenuFolders folders;
    folders.current = makeFolder (root, "Current").getFullPathName();
    folders.favourites = { makeFolder (root, "Fav A").getFullPathName(), makeFolder (root, "Fav B").getFullPathName() };
    folders.lastLoaded = makeFolder (root, "Last").getFullPathName();
    folders.home = makeFolder (root, "home").getFullPathName();
    // This folder and the volumes below are never created, so neither gets an item, while the
    // places after them keep their fixed ids: 2, then 4, 5 and 7.
    folders.desktop = root.getChildFile ("no-desktop").getFullPathName();
    folders.downloads = makeFolder (root, "Downloads").getFullPathName();
    folders.documents = makeFolder (root, "Documents").getFullPathName();
    folders.volumes = root.getChildFile ("no-volumes").getFullPathName();
    folders.roots = { browserHelpersRootOf (root) };

    const auto items = makePlacesMenuItems (folders);
    const std::vector<std::pair<int, juce::String>> expected {
        { 8, "Add current folder to Favorites" }, { 1000, "Fav A" }, { 1001, "Fav B" }, { 1, "Last loaded folder" },
        { 2, "Home" }, { 4, "Downloads" }, { 5, "Documents" }, { 7, testplatform::hasOneRootFolder ? "Root" : folders.roots[0] },
    };
    EXPECT_EQ (idsAndTexts (items), expected);

    // The separators close four groups: the favourites command, the favourites, the last loaded
    // folder and the standard places. The root comes last and has none after it.
    std::vector<int> separatedAfter;
    for (const auto& item : items)
        if (item.separatorAfter)
            separatedAfter.push_back (item.id);
    EXPECT_EQ (separatedAfter, (std::vector<int> { 8, 1001, 1, 5 }));

    // Favourites count from 1000, so 1001 is the second one. An id that belongs to no place, such
    // as 42, resolves to the first root.
    EXPECT_EQ (getPlacesMenuTarget (folders, 1001), folders.favourites[1]);
    EXPECT_EQ (getPlacesMenuTarget (folders, 4), folders.downloads);
    EXPECT_EQ (getPlacesMenuTarget (folders, 42), folders.roots[0]);

    folders.currentIsFavourite = true;
    EXPECT_EQ (makePlacesMenuItems (folders).front().text, "Remove current folder from Favorites");

    // No current folder and no favourites: the places alone.
    folders.current = {};
    folders.favourites = {};
    // This folder is not expected to exist, so it yields no item and Home, id 2, comes first.
    // currentIsFavourite is still true, but without a current folder there is no command to show.
    folders.lastLoaded = "C:\\Samples";
    EXPECT_EQ (makePlacesMenuItems (folders).front().id, 2);
}

TEST (BrowserMenus, PlacesOfferEachRootThatAnswersByItsPath)
{
    PlacesMenuFolders folders;
    folders.roots = { "A:\\", "C:\\", "D:\\", "Z:\\" };
    // Stands in for the disk check, so drive letters can be tested on a machine that has none.
    const auto answers = [] (const juce::String& folder) { return folder == "C:\\" || folder == "Z:\\"; };

    // With several roots the id is 500 plus the place in roots, counting those that do not answer:
    // "C:\" is at 1 and "Z:\" at 3.
    const std::vector<std::pair<int, juce::String>> expected { { 501, "C:\\" }, { 503, "Z:\\" } };
    EXPECT_EQ (idsAndTexts (makePlacesMenuItems (folders, answers)), expected);
    EXPECT_EQ (getPlacesMenuTarget (folders, 501), "C:\\");
    EXPECT_EQ (getPlacesMenuTarget (folders, 503), "Z:\\");
    // The plain root id means the first root even though "A:\" did not answer and has no item.
    EXPECT_EQ (getPlacesMenuTarget (folders, PlacesMenuIds::root), "A:\\");
    EXPECT_EQ (getPlacesMenuTarget (folders, 504), "A:\\");   // beyond the roots: the first, as any other id

    folders.roots = { "/" };
    EXPECT_EQ (idsAndTexts (makePlacesMenuItems (folders, [] (const juce::String& f) { return f == "/"; })),
               (std::vector<std::pair<int, juce::String>> { { 7, "Root" } }));
}

TEST (BrowserLayout, PlacesEveryWidgetInsideTheOverlayAtEachScale)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> area, title, addSelected, addAll, column0, column3, remove, cancel, binLabel, binList, pathBar, binPanel;
    };

    // The second row is the first with every number doubled. At scale 1 the columns are 119 wide
    // and 123 apart, so column 3 starts at 8 + 3 * 123 = 377 and ends at 496, level with ADD ALL.
    // The BIN label and list, 18 + 116, fill the columns' height of 134, and the BIN panel reaches
    // 3 units beyond its contents on each side.
    const Case cases[] = {
        { 1.0f, { 0, 70, 700, 202 }, { 8, 78, 92, 20 }, { 380, 78, 56, 20 }, { 440, 78, 56, 20 }, { 8, 104, 119, 134 },
          { 377, 104, 119, 134 }, { 500, 78, 53, 20 }, { 671, 78, 20, 20 }, { 500, 104, 80, 18 }, { 500, 122, 192, 116 },
          { 8, 244, 684, 20 }, { 497, 75, 198, 166 } },
        { 2.0f, { 0, 140, 1400, 404 }, { 16, 156, 184, 40 }, { 760, 156, 112, 40 }, { 880, 156, 112, 40 },
          { 16, 208, 238, 268 }, { 754, 208, 238, 268 }, { 1000, 156, 106, 40 }, { 1342, 156, 40, 40 },
          { 1000, 208, 160, 36 }, { 1000, 244, 384, 232 }, { 16, 488, 1368, 40 }, { 994, 150, 396, 332 } },
    };

    for (const auto& c : cases)
    {
        const auto layout = BrowserLayout::compute (c.area, c.scale);
        EXPECT_EQ (layout.title, c.title) << c.scale;
        EXPECT_EQ (layout.addSelected, c.addSelected) << c.scale;
        EXPECT_EQ (layout.addAll, c.addAll) << c.scale;
        EXPECT_EQ (layout.columns[0], c.column0) << c.scale;
        EXPECT_EQ (layout.columns[3], c.column3) << c.scale;
        EXPECT_EQ (layout.remove, c.remove) << c.scale;
        EXPECT_EQ (layout.cancel, c.cancel) << c.scale;
        EXPECT_EQ (layout.binLabel, c.binLabel) << c.scale;
        EXPECT_EQ (layout.binList, c.binList) << c.scale;
        EXPECT_EQ (layout.pathBar, c.pathBar) << c.scale;
        EXPECT_EQ (layout.binPanel, c.binPanel) << c.scale;

        // The navigation buttons end 4 units before ADD SEL at the latest; nothing leaves the area.
        EXPECT_LE (layout.preview.getRight(), layout.addSelected.getX() - juce::roundToInt (4 * c.scale));
        // Apart from the title, these have no exact place in the table; staying inside the area is
        // all that is asked of them.
        for (const auto& r : { layout.title, layout.back, layout.up, layout.places, layout.preview, layout.loadBin,
                               layout.clear, layout.columns[1], layout.columns[2] })
            EXPECT_TRUE (c.area.contains (r)) << r.toString();
    }

    // A narrow area: no BIN panel, the add buttons at the body's right edge, never a negative size.
    const auto narrow = BrowserLayout::compute ({ 0, 0, 200, 120 }, 1.0f);
    EXPECT_TRUE (narrow.binPanel.isEmpty());
    // The area is 200 wide and the body keeps a margin of 8, which leaves its right edge at 192.
    EXPECT_EQ (narrow.addAll.getRight(), 192);
    // These are the widgets that run out of room first to last across the row; each may shrink to
    // nothing, but a width below zero would be an invalid rectangle.
    for (const auto& r : { narrow.title, narrow.back, narrow.up, narrow.places, narrow.preview, narrow.columns[3] })
        EXPECT_GE (r.getWidth(), 0);

    // An area with no width must still be computed and give an empty column.
    EXPECT_TRUE (BrowserLayout::compute ({ 0, 0, 0, 100 }, 1.0f).columns[0].isEmpty());
}
