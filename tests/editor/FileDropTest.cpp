/*
 * Drives the editor's file-drop and file-drag handlers directly, with paths and a position, and
 * then reads the toast, the slot's cells, the BIN and the count of state changes. The fixture
 * writes its files before a test opens the editor, and drop() needs that editor to exist. The
 * tests cover what a drop loads and reports, when it is refused, where it has no effect on the
 * slot, and which area lights up during a drag.
 */
#include "MatrixFixture.h"

// Files dropped on the editor from outside, as the window hands them over:
// real WAV files, a broken one, a folder and a text file, dropped on the
// matrix, beside it and on the open browser.

using namespace EditorTest;

namespace
{
struct FileDrops : MatrixFixture
{
    FileDrops()
    {
        hits = writeHits ("drops", { "a.wav", "b.wav", "c.wav", "d.wav" });
        folder = juce::File (hits[0]).getParentDirectory();
        broken = folder.getChildFile ("broken.wav");
        broken.replaceWithText ("not audio");
        notes = folder.getChildFile ("notes.txt");
        notes.replaceWithText ("a text file");
    }

    juce::Point<int> onMatrix() { return cellCentre (3, 2).toInt(); }

    // Clears the toast first, so the text returned belongs to this drop and is empty when the drop
    // said nothing.
    juce::String drop (const juce::StringArray& files, juce::Point<int> at)
    {
        editor->matrixToast = {};
        editor->filesDropped (files, at.x, at.y);
        return editor->matrixToast.text;
    }

    juce::String drop (const juce::StringArray& files) { return drop (files, onMatrix()); }

    juce::StringArray hits;
    juce::File folder, broken, notes;
};
} // namespace

TEST_F (FileDrops, DroppedFilesLoadIntoTheActiveSlotAndSayWhatHappened)
{
    auto& e = open();
    const auto& f = hits;
    const auto brokenPath = broken.getFullPathName();
    // The expected text is taken from the processor's own scan, so this row checks that the editor
    // passes that message on unchanged.
    const auto brokenAlone = processor.scanSampleFiles ({ brokenPath }).message;

    struct Step { const char* what; juce::StringArray files; juce::String message; int occupiedAfter; int marks; };
    // The steps build on each other in one slot: three files fill three cells, and d.wav in the
    // third step makes four. A state change is expected only for a drop that adds a sample.
    const Step steps[] = {
        { "three new files", { f[0], f[1], f[2] }, "Added 3 samples to matrix.", 3, 1 },
        { "two of them again", { f[0], f[1] }, "No new samples. 2 samples already in matrix.", 3, 0 },
        { "old, new and broken", { f[0], f[3], brokenPath }, "Added 1 sample to matrix. 1 sample already in matrix. Skipped 1 file unreadable.", 4, 1 },
        { "old and broken", { f[1], brokenPath }, "No new samples. 1 sample already in matrix. Skipped 1 file unreadable.", 4, 0 },
        { "broken only", { brokenPath }, brokenAlone, 4, 0 },
        { "a folder and a text file", { folder.getFullPathName(), notes.getFullPathName() }, "", 4, 0 },
    };

    for (const auto& step : steps)
    {
        // The counter keeps running across the steps, so each step is judged by the difference.
        const auto marksBefore = marks.stateChanges;
        EXPECT_EQ (drop (step.files), step.message) << step.what;
        EXPECT_EQ (occupiedCount(), step.occupiedAfter) << step.what;
        EXPECT_EQ (marks.stateChanges - marksBefore, step.marks) << step.what;
    }

    // Were this message empty, the "broken only" step would also pass with no toast at all.
    EXPECT_FALSE (brokenAlone.isEmpty());
    EXPECT_EQ (processor.getLastDirectory(), folder.getFullPathName());
    EXPECT_EQ (e.binFiles, processor.getSelectedSampleFiles());
    EXPECT_EQ (e.binFiles.size(), 4);
    EXPECT_TRUE (e.matrixUndoButton.isEnabled());
}

TEST_F (FileDrops, LoadedFilesFlashAndTheBinFollowsTheSlot)
{
    auto& e = open();
    // Five stale rows with the last one selected: after the drop the BIN holds two, so the
    // selection has to move from 4 to 1, the last valid row.
    e.binFiles = { "/old/one.wav", "/old/two.wav", "/old/three.wav", "/old/four.wav", "/old/five.wav" };
    e.binSelectedRow = 4;

    drop ({ hits[2], hits[0] });

    EXPECT_EQ (e.binFiles, processor.getSelectedSampleFiles());
    EXPECT_EQ (e.binSelectedRow, 1);
    // Two files were dropped, so the first two cells flash at full strength and the third stays
    // dark.
    EXPECT_EQ (e.cellFlash[0], 1.0f);
    EXPECT_EQ (e.cellFlash[1], 1.0f);
    EXPECT_EQ (e.cellFlash[2], 0.0f);
}

TEST_F (FileDrops, MissingSamplesInTheSlotRefuseTheDrop)
{
    const auto kit = writeHits ("drops-kit", { "k1.wav", "k2.wav" });
    ASSERT_TRUE (processor.addSampleFiles (kit));
    juce::MemoryBlock state;
    // Saving the state, deleting k2.wav and restoring the state leaves the slot with a path whose
    // file is gone.
    processor.getStateInformation (state);
    ASSERT_TRUE (juce::File (kit[1]).deleteFile());
    processor.setStateInformation (state.getData(), (int) state.getSize());
    open();

    EXPECT_EQ (drop ({ hits[0] }), "Relink or remove missing samples before adding new files.");
    // The missing sample still occupies its cell, so the count stays at two.
    EXPECT_EQ (occupiedCount(), 2);
    EXPECT_EQ (marks.stateChanges, 0);
}

TEST_F (FileDrops, DropsBesideTheMatrixOrOnTheOpenBrowserLoadNothing)
{
    auto& e = open();

    // One point near the window's bottom edge and one 5 pixels above the matrix: neither loads nor
    // shows a toast.
    EXPECT_EQ (drop ({ hits[0] }, { 300, e.getHeight() - 40 }), "");
    EXPECT_EQ (drop ({ hits[0] }, { 300, e.matrixArea.getY() - 5 }), "");
    EXPECT_EQ (occupiedCount(), 0);

    // Over the open browser the files go to the BIN, never into the slot.
    e.sampleBrowserVisible = true;
    drop ({ hits[0] }, e.sampleBrowserArea.getCentre());
    EXPECT_EQ (occupiedCount(), 0);
    EXPECT_EQ (marks.stateChanges, 0);
}

TEST_F (FileDrops, OnlySupportedFilesOverTheMatrixLightItsOutline)
{
    auto& e = open();
    const auto at = onMatrix();

    // One supported file is enough to take an interest in the drag; a text file and a folder are
    // not.
    EXPECT_FALSE (e.isInterestedInFileDrag ({ notes.getFullPathName(), folder.getFullPathName() }));
    EXPECT_TRUE (e.isInterestedInFileDrag ({ notes.getFullPathName(), hits[0] }));

    e.fileDragMove ({ notes.getFullPathName() }, at.x, at.y);
    EXPECT_FALSE (e.fileDragOverMatrix);
    e.fileDragMove ({ hits[0] }, at.x, at.y);
    EXPECT_TRUE (e.fileDragOverMatrix);
    e.fileDragMove ({ hits[0] }, at.x, e.getHeight() - 10);
    EXPECT_FALSE (e.fileDragOverMatrix);
    // Moves back over the matrix so that the outline is lit again and the exit has something to
    // clear.
    e.fileDragMove ({ hits[0] }, at.x, at.y);
    e.fileDragExit ({ hits[0] });
    EXPECT_FALSE (e.fileDragOverMatrix);

    // Over the open browser the browser lights instead.
    e.sampleBrowserVisible = true;
    const auto browser = e.sampleBrowserArea.getCentre();
    // The browser takes precedence at its own centre, so only one of the two highlights is on.
    e.fileDragMove ({ hits[0] }, browser.x, browser.y);
    EXPECT_TRUE (e.fileDragOverBrowser);
    EXPECT_FALSE (e.fileDragOverMatrix);
}
