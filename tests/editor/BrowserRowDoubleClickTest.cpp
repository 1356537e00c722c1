#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "browser/RowDoubleClickGuard.h"
#include "lists/SampleBrowserColumnModel.h"

// Double-clicks on the browser's rows: two quick clicks at one spot are a double-click only when
// both were made on the same row; when the first one changed what is listed under the pointer
// (a folder opened from the right-most column moves the columns), the second is a single click
// on what it was made on, and never adds a file to the BIN.

using namespace EditorTest;

namespace
{
juce::Time at (int ms)
{
    return juce::Time (1'700'000'000'000LL + ms);
}

struct GuardPress
{
    int list;
    const char* path;
    int downMs;
    int clicks;
};

struct GuardCase
{
    const char* what;
    std::vector<GuardPress> presses;
    int doubleClickList;
    const char* doubleClickPath;   // what the row shows when the double-click arrives
    int doubleClickDownMs;
    bool isDoubleClick;
};
} // namespace

TEST (RowDoubleClickGuard, OnlyTwoPressesOnTheSameRowShowingTheSamePathMakeADoubleClick)
{
    const std::vector<GuardCase> cases {
        { "two presses on one file row", { { 3, "/k/a.wav", 0, 1 }, { 3, "/k/a.wav", 150, 2 } }, 3, "/k/a.wav", 150, true },
        { "a BIN row pressed twice", { { -1, "/k/a.wav", 0, 1 }, { -1, "/k/a.wav", 150, 2 } }, -1, "/k/a.wav", 150, true },
        { "the second press on another row than the first",
          { { 3, "/s", 0, 1 }, { 3, "/s/Kit", 150, 2 } }, 3, "/s/Kit", 150, false },
        { "the second press changed the row before the double-click",
          { { 3, "/s/Kit", 0, 1 }, { 3, "/s/Kit", 150, 2 } }, 3, "/s/Kit/a.wav", 150, false },
        { "the first press changed the row under the second",
          { { 3, "/s", 0, 1 }, { 3, "/s/Kit", 150, 2 } }, 3, "/s/Kit/a.wav", 150, false },
        { "the same path in another list", { { 3, "/k/a.wav", 0, 1 }, { -1, "/k/a.wav", 150, 2 } }, -1, "/k/a.wav", 150, false },
        { "a second press the mouse did not count as a repeat",
          { { 3, "/k/a.wav", 0, 1 }, { 3, "/k/a.wav", 900, 1 } }, 3, "/k/a.wav", 900, false },
        { "a double-click after a press the list never reported",
          { { 3, "/k/a.wav", 0, 1 }, { 3, "/k/a.wav", 150, 2 } }, 3, "/k/a.wav", 300, false },
        { "a third press on the same row", { { 3, "/k/a.wav", 0, 1 }, { 3, "/k/a.wav", 150, 2 }, { 3, "/k/a.wav", 300, 3 } },
          3, "/k/a.wav", 300, true },
        { "no press at all", {}, 3, "", 0, false },
    };

    for (const auto& c : cases)
    {
        kestorpad::RowDoubleClickGuard guard;
        for (const auto& press : c.presses)
            guard.pressed (press.list, press.path, at (press.downMs), press.clicks);

        EXPECT_EQ (guard.isDoubleClick (c.doubleClickList, c.doubleClickPath, at (c.doubleClickDownMs)), c.isDoubleClick)
            << c.what;
    }
}

namespace
{
struct BrowserRowDoubleClick : EditorFixture
{
    // Shown in the right-most column: Samples and Singles lead to rows that sit where the
    // folder's own row was.
    juce::File tree = intaketest::scratchFolder ("double-click-tree");
    juce::File shelf = tree.getChildFile ("Shelf");
    juce::File other = tree.getChildFile ("Other");

    BrowserRowDoubleClick()
    {
        other.createDirectory();
        for (const char* path : { "Samples/Demo Kit/kick_V1_RR1.wav", "Samples/Demo Kit/kick_V1_RR2.wav",
                                  "Samples/loose.wav", "Singles/a.wav", "Singles/b.wav", "hat.wav" })
        {
            const auto file = shelf.getChildFile (path);
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 2400, 16, intaketest::hitAfter (0, 0.3f, 48000.0)));
        }
    }

    NewProjectAudioProcessorEditor& openBrowserIn (const juce::File& folder)
    {
        processor.setLastDirectory (folder.getFullPathName());
        auto& e = openEditor();
        e.openSampleBrowser();
        tick();   // the lists show
        return e;
    }

    /** One press and release of the left button at a spot of a column's list, delivered to the
        row component there as the mouse delivers it; from a second quick press at the same spot
        on, the mouse also reports a double-click once the button is released. */
    void pressAt (int column, juce::Point<int> spot, int clicks, juce::Time downTime)
    {
        auto& list = *editor->browserColumnLists[(size_t) column];
        auto* row = list.getComponentAt (spot);
        ASSERT_NE (row, nullptr);
        ASSERT_NE (row, &list);

        const auto position = row->getLocalPoint (&list, spot).toFloat();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position,
                                      juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                      juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, row, row,
                                      downTime, position, downTime, clicks, false);
        row->mouseDown (event);
        row->mouseUp (event.withNewPosition (position));

        if (clicks >= 2)
            row->mouseDoubleClick (event);
    }

    /** Two clicks 150 ms apart at the middle of a row's name. */
    void twoQuickClicksOn (int column, int row)
    {
        auto& list = *editor->browserColumnLists[(size_t) column];
        const auto spot = list.getRowPosition (row, true).getCentre().withX (editor->scaled (24));
        pressAt (column, spot, 1, at (0));
        pressAt (column, spot, 2, at (150));
    }

    juce::StringArray binRelative() const
    {
        juce::StringArray names;
        for (const auto& path : editor->binFiles)
            names.add (relativeToTree (juce::File (path)));
        return names;
    }

    /** A path under the tree written with forward slashes on every platform, as the cases are. */
    juce::String relativeToTree (const juce::File& file) const
    {
        return file.getRelativePathFrom (tree).replaceCharacter (juce::File::getSeparatorChar(), '/');
    }
};

struct QuickClicksCase
{
    const char* what;
    int column, row;
    const char* current;    // the folder shown afterwards, relative to the tree
    const char* selected;   // the file selected afterwards, or ""
    std::vector<const char*> bin;
};
} // namespace

TEST_F (BrowserRowDoubleClick, ASecondClickOnWhatTheFirstBroughtUnderThePointerIsASingleClick)
{
    const std::vector<QuickClicksCase> cases {
        // Samples opens; the second click opens Demo Kit, now at that spot, and the kit's first
        // file that then lies under the pointer is not added.
        { "a folder, then the folder it shows there", 3, 0, "Shelf/Samples/Demo Kit", "", {} },
        // Singles opens; the second click selects its b.wav, now at that spot.
        { "a folder, then the file it shows there", 3, 1, "Shelf/Singles", "Shelf/Singles/b.wav", {} },
        // A real double-click: the file row stays under the pointer and goes to the BIN.
        { "a file, twice", 3, 2, "Shelf", "Shelf/hat.wav", { "Shelf/hat.wav" } },
        // Opened from column 2 the folder shows in the next column: the row stays put.
        { "a folder left of the last column, twice", 2, 0, "Other", "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& e = openBrowserIn (shelf);
        ASSERT_EQ (e.browserColumnFolders[3], shelf);

        twoQuickClicksOn (c.column, c.row);

        EXPECT_EQ (relativeToTree (e.browserCurrentFolder), juce::String (c.current));
        EXPECT_EQ (e.browserSelectedFile == juce::File() ? juce::String() : relativeToTree (e.browserSelectedFile),
                   juce::String (c.selected));
        juce::StringArray bin;
        for (const auto* path : c.bin)
            bin.add (path);
        EXPECT_EQ (binRelative().joinIntoString (", "), bin.joinIntoString (", "));
        editor.reset();
    }
}
