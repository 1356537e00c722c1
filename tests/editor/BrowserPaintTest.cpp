#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "FileSystemSeam.h"
#include "RegularFile.h"

// Painting the open sample browser, and the tick that follows the mouse over its
// rows, never ask the file system: the rows show what was stored when their
// folder was listed (their stars what the favourites were when they last
// changed), so a slow or hung network folder cannot stall the window. The
// file-system calls of this test's thread (the stat family, access, open and
// opendir, however deep in the framework they are made) are counted by the
// tests' file-system seam; and a folder emptied on disk after listing must paint
// exactly as before.

using namespace EditorTest;

using FileSystemCallCount = FileSystemSeam::CallCount;

namespace
{
/** A browser open on a kit folder with sub-folders (one of them a favourite) and samples, two of
    which the active slot holds, and a BIN of three files. */
struct BrowserPaint : EditorFixture
{
    juce::File tree = intaketest::scratchRoot().getChildFile ("browser-paint");
    juce::File kits = tree.getChildFile ("Kits");
    juce::File acoustic = kits.getChildFile ("Acoustic");
    juce::File rooms = acoustic.getChildFile ("rooms");

    BrowserPaint()
    {
        writeTree();
        processor.prepareToPlay (48000.0, 512);
        processor.addSampleFiles ({ acoustic.getChildFile ("kick_V1_RR1.wav").getFullPathName(),
                                    acoustic.getChildFile ("snare.wav").getFullPathName() });
        processor.toggleFavouriteFolder (rooms.getFullPathName());
    }

    void writeTree()
    {
        tree.deleteRecursively();
        for (const auto& folder : { acoustic.getChildFile ("Brushes"), rooms, kits.getChildFile ("Electronic") })
            folder.createDirectory();

        const juce::StringArray names { "kick_V1_RR1.wav", "Kick_v1_rr2.wav", "snare.wav",
                                        "a sample whose name is too long for its row.wav" };
        for (int i = 0; i < names.size(); ++i)
            EXPECT_TRUE (intaketest::writeAudioFile (acoustic.getChildFile (names[i]), 48000.0, 1, 2400, 16,
                                                     intaketest::hitAfter (0, 0.2f + 0.1f * (float) i, 48000.0)));
    }

    NewProjectAudioProcessorEditor& openBrowser (int preset)
    {
        processor.setLastDirectory (acoustic.getFullPathName());
        auto& e = openEditor (preset);
        e.openSampleBrowser();
        e.addFilesToBin (juce::StringArray (acoustic.getChildFile ("Kick_v1_rr2.wav").getFullPathName()));
        e.browserColumnLists[3]->selectRow (4);   // a sample, selected
        tick (60);                                // faded in, the toast gone
        return e;
    }

    /** The mouse on row `row` of the last column (off the lists for -1), at `inRow`, and a tick
        to follow it; the file-system calls of that tick. */
    int hoverLastColumn (int row, juce::Point<int> inRow)
    {
        const auto& list = *editor->browserColumnLists[3];
        pointAt (row < 0 ? juce::Point<int> (-100, -100) : list.getPosition() + list.getRowPosition (row, true).getPosition() + inRow);
        FileSystemCallCount count;
        tick();
        return count.calls;
    }

    juce::Point<int> starInRow() const
    {
        const auto& list = *editor->browserColumnLists[3];
        return editor->getFavouriteStarBounds (list.getVisibleRowWidth(), list.getRowHeight()).getCentre();
    }

    /** The whole editor as its window shows it, with the file-system calls the paint made. */
    std::pair<juce::Image, int> paintCountingCalls()
    {
        FileSystemCallCount count;
        auto image = snapshotEditor (*editor);
        return { image, count.calls };
    }

    static int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;
        return differing;
    }
};
} // namespace

TEST_F (BrowserPaint, NeitherPaintNorHoverAsksTheFileSystemAndAFolderEmptiedSinceListingPaintsAsListed)
{
    if (! FileSystemSeam::isAvailable())
        GTEST_SKIP() << FileSystemSeam::unavailable;

    struct Look
    {
        const char* what;
        int row;                    // the hovered row of the last column, -1 none
        bool onStar;
    };

    const Look looks[] = {
        { "nothing hovered", -1, false },
        { "a folder row hovered", 0, false },
        { "a star hovered", 0, true },
        { "a favourite's star hovered", 1, true },
    };

    for (const auto preset : { 0, 1, 2 })
    {
        if (! acoustic.isDirectory())
            writeTree();   // as the slot and the favourites still know it

        auto& e = openBrowser (preset);
        ASSERT_EQ (e.browserColumnEntries[3].size(), 6);
        std::vector<juce::Image> listed;

        for (const auto& look : looks)
        {
            hoverLastColumn (look.row, look.onStar ? starInRow() : juce::Point<int> (10, 5));
            ASSERT_EQ (e.browserHoverRow, look.row) << look.what;
            paintCountingCalls();   // a first paint may load what the fonts need once
            const auto [image, calls] = paintCountingCalls();
            EXPECT_EQ (calls, 0) << look.what << " at preset " << preset;
            listed.push_back (image);
        }

        // Everything listed is gone from disk: folders, the favourite, the samples the slot and
        // the BIN hold. The rows still show what was listed, ticks and hover included.
        tree.deleteRecursively();

        for (size_t i = 0; i < std::size (looks); ++i)
        {
            EXPECT_EQ (hoverLastColumn (looks[i].row, looks[i].onStar ? starInRow() : juce::Point<int> (10, 5)), 0)
                << "the tick's hover and tooltip over " << looks[i].what;
            const auto [image, calls] = paintCountingCalls();
            EXPECT_EQ (calls, 0) << looks[i].what << " at preset " << preset;
            EXPECT_EQ (differingPixels (image, listed[i]), 0) << looks[i].what << " at preset " << preset;
        }

        editor.reset();
    }
}
