#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "FileSystemSeam.h"
#include "lists/SampleBrowserColumnModel.h"
#include "SlotGrids.h"

// The editor's file work runs on its processor's file worker. With the kit's folder held by the
// file-system seam, as a share that stopped answering holds its callers, each action leaves the
// window thread free: its ticks run, a working toast comes up and is painted, and the message
// thread never asks the held folder. Released, the action applies exactly what it gives when it
// runs straight through (the same rows, BIN, cells and toasts); closed first, it applies nothing.

using namespace EditorTest;

namespace
{
/** What an action left behind, as the user sees it. */
struct Outcome
{
    juce::StringArray lastColumnRows, bin, cells;
    juce::String browserToast, matrixToast;
    bool browserOpen = false;

    bool operator== (const Outcome& o) const
    {
        return lastColumnRows == o.lastColumnRows && bin == o.bin && cells == o.cells && browserToast == o.browserToast
            && matrixToast == o.matrixToast && browserOpen == o.browserOpen;
    }
};

void PrintTo (const Outcome& o, std::ostream* os)
{
    *os << "rows [" << o.lastColumnRows.joinIntoString (",") << "] bin [" << o.bin.joinIntoString (",") << "] cells ["
        << o.cells.joinIntoString (",") << "] browser toast \"" << o.browserToast << "\" matrix toast \"" << o.matrixToast
        << "\" " << (o.browserOpen ? "open" : "closed");
}

enum class Action { openBrowser, addAll, loadBin, dropOnMatrix };

struct ActionCase
{
    const char* what;
    Action action;
    const char* workingText;   // the toast while it waits
    bool browserToast;         // where that toast shows
};

const ActionCase actionCases[] = {
    { "SAMPLES lists the last folder", Action::openBrowser, "Reading folder.", true },
    { "ADD ALL", Action::addAll, "Reading files.", true },
    { "LOAD BIN", Action::loadBin, "Loading samples", true },
    { "files dropped on the matrix", Action::dropOnMatrix, "Loading samples", false },
};

struct FileJobs : EditorFixture
{
    juce::File kit = intaketest::scratchFolder (juce::String ("jobs-kit-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    juce::StringArray files;

    FileJobs()
    {
        processor.prepareToPlay (48000.0, 512);
        const juce::StringArray names { "kick_V1_RR1.wav", "kick_V1_RR2.wav", "kick_V2_RR1.wav", "kick_V2_RR2.wav", "snare.wav" };

        for (int i = 0; i < names.size(); ++i)
        {
            const auto file = kit.getChildFile (names[i]);
            EXPECT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 2400, 16,
                                                     intaketest::hitAfter (0, 0.2f + 0.1f * (float) i, 48000.0)));
            files.add (file.getFullPathName());
        }

        kit.getChildFile ("broken.wav").replaceWithText ("not audio");
    }

    /** The editor, and the state the action starts from, built with every job run straight through. */
    NewProjectAudioProcessorEditor& prepare (Action action)
    {
        environment.fileJobGraceMs = -1;
        processor.setLastDirectory (kit.getFullPathName());
        auto& e = openEditor();

        if (action == Action::addAll || action == Action::loadBin)
            e.openSampleBrowser();

        if (action == Action::loadBin)
            e.addAllToBin();

        e.browserToast = {};
        e.matrixToast = {};
        return e;
    }

    void start (Action action)
    {
        auto& e = *editor;

        switch (action)
        {
            case Action::openBrowser:  e.openSampleBrowser(); break;
            case Action::addAll:       e.addAllToBin(); break;
            case Action::loadBin:      e.loadBinClicked(); break;
            case Action::dropOnMatrix: e.filesDropped (files, e.matrixArea.getCentreX(), e.matrixArea.getCentreY()); break;
        }
    }

    Outcome outcome()
    {
        Outcome o;

        if (editor != nullptr)
        {
            for (const auto& entry : editor->browserColumnEntries[3])
                o.lastColumnRows.add (entry.name);

            o.bin = editor->binFiles;
            // A toast on its way out (the working toast once its job ended) no longer counts.
            o.browserToast = editor->browserToast.showing ? editor->browserToast.text : juce::String();
            o.matrixToast = editor->matrixToast.showing ? editor->matrixToast.text : juce::String();
            o.browserOpen = editor->sampleBrowserVisible;
        }

        for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
            for (int rr = 0; rr < kestorpad::matrixRoundRobinCount; ++rr)
                o.cells.add (processor.getCell (0, layer, rr).path);

        return o;
    }

    /** Waits for the worker, then the tick that applies what it finished. */
    void settle()
    {
        ASSERT_TRUE (processor.fileWorker.waitUntilIdle (20000));
        if (editor != nullptr)
            tick();
    }
};
} // namespace

TEST_F (FileJobs, ABlockedActionLeavesTheWindowFreeAndOnReleaseAppliesWhatItGivesStraightThrough)
{
    if (! FileSystemSeam::isAvailable())
        GTEST_SKIP() << FileSystemSeam::unavailable;

    for (const auto& c : actionCases)
    {
        SCOPED_TRACE (c.what);

        // Straight through, as before: the result lands before the call returns.
        prepare (c.action);
        start (c.action);
        const auto straight = outcome();
        editor.reset();
        processor.clearSlot (0);

        auto& e = prepare (c.action);
        const auto before = outcome();
        environment.fileJobGraceMs = 0;

        {
            FileSystemSeam::Gate gate (kit.getFullPathName());
            start (c.action);
            ASSERT_TRUE (gate.waitForHeldCall (10000));

            // Half a second of ticks: each returns, the toast says the editor is working and it is painted.
            const auto ticksBefore = environment.pointerReads;
            tick (30);
            EXPECT_EQ (environment.pointerReads, ticksBefore + 30);
            EXPECT_TRUE (processor.fileWorker.hasWork());
            const auto& toast = c.browserToast ? e.browserToast : e.matrixToast;
            EXPECT_TRUE (toast.text.startsWith (c.workingText)) << toast.text;
            EXPECT_GT (toast.alpha, 0.5f);
            const auto painted = snapshotEditor (e);
            EXPECT_EQ (painted.getWidth(), e.getWidth());

            // Nothing of the result yet.
            const auto waiting = outcome();
            EXPECT_EQ (waiting.cells, before.cells);
            EXPECT_EQ (waiting.bin, before.bin);
            EXPECT_EQ (gate.windowThreadCalls(), 0);
        }

        settle();
        EXPECT_EQ (outcome(), straight);
        editor.reset();
        processor.clearSlot (0);
    }
}

TEST_F (FileJobs, ClosingTheBrowserOrTheEditorWhileBlockedAppliesNothing)
{
    if (! FileSystemSeam::isAvailable())
        GTEST_SKIP() << FileSystemSeam::unavailable;

    for (const auto closeEditor : { false, true })
        for (const auto& c : actionCases)
        {
            // A drop on the matrix is not the browser's: only closing the editor drops it.
            if (c.action == Action::dropOnMatrix && ! closeEditor)
                continue;

            SCOPED_TRACE (juce::String (c.what) + (closeEditor ? ", editor closed" : ", browser closed"));

            auto& e = prepare (c.action);
            const auto before = outcome();
            const auto changesBefore = processor.getSelectedSampleFiles();
            environment.fileJobGraceMs = 0;

            {
                FileSystemSeam::Gate gate (kit.getFullPathName());
                start (c.action);
                ASSERT_TRUE (gate.waitForHeldCall (10000));

                if (closeEditor)
                    editor.reset();
                else
                    e.cancelSampleBrowser();

                EXPECT_EQ (gate.windowThreadCalls(), 0);
            }

            settle();

            if (editor != nullptr)
            {
                tick (10);
                EXPECT_FALSE (editor->browserToast.showing) << editor->browserToast.text;
                EXPECT_FALSE (editor->matrixToast.showing) << editor->matrixToast.text;
                EXPECT_EQ (editor->binFiles, before.bin);
            }

            EXPECT_EQ (outcome().cells, before.cells);
            EXPECT_EQ (processor.getSelectedSampleFiles(), changesBefore);
            editor.reset();
            processor.clearSlot (0);
        }
}

TEST_F (FileJobs, NeitherCreatingThePluginNorOpeningItsEditorAsksAFavouriteOrTheLastFolder)
{
    if (! FileSystemSeam::isAvailable())
        GTEST_SKIP() << FileSystemSeam::unavailable;

    const auto share = kit.getChildFile ("share");
    share.createDirectory();
    UiSettings::toggleFavouriteFolder (share.getFullPathName(), 0);   // saved in the settings file
    UiSettings::resetProcessStateForTesting();

    FileSystemSeam::Gate gate (share.getFullPathName());
    {
        NewProjectAudioProcessor fresh;                                // reads the settings, favourites included
        fresh.setLastDirectory (share.getFullPathName());
        NewProjectAudioProcessorEditor freshEditor (fresh);
        freshEditor.setEnvironment (environment);
        EXPECT_EQ (gate.windowThreadCalls(), 0);
        EXPECT_EQ (gate.heldCalls(), 0);

        // The browser opens at once; the worker finds out about the share.
        environment.fileJobGraceMs = 0;
        freshEditor.openSampleBrowser();
        EXPECT_TRUE (freshEditor.sampleBrowserVisible);
        EXPECT_TRUE (gate.waitForHeldCall (10000));
        EXPECT_EQ (gate.windowThreadCalls(), 0);

        gate.release();
        ASSERT_TRUE (fresh.fileWorker.waitUntilIdle (20000));
        freshEditor.timerCallback();
        EXPECT_EQ (freshEditor.browserCurrentFolder, share);
        EXPECT_EQ (freshEditor.getBrowserList (0) != nullptr, true);
    }
}

TEST_F (FileJobs, AStarClickedOnAListedFolderAsksNothingOfIt)
{
    const auto share = kit.getChildFile ("share");
    share.createDirectory();
    auto& e = prepare (Action::addAll);   // the browser open on the kit, the share a row in it

    int column = -1, row = -1;
    for (int c = 0; c < (int) e.browserColumnEntries.size(); ++c)
        for (int r = 0; r < e.browserColumnEntries[(size_t) c].size(); ++r)
            if (e.browserColumnEntries[(size_t) c].getReference (r).file == share)
                column = c, row = r;
    ASSERT_GE (column, 0);

    auto& list = *e.browserColumnLists[(size_t) column];
    const auto star = e.getFavouriteStarBounds (list.getVisibleRowWidth(), list.getRowHeight()).getCentre();
    const auto clickStar = [&] { e.browserColumnModels[(size_t) column]->listBoxItemClicked (row, mouseEventAt (list, star.toFloat())); };

    FileSystemSeam::Gate gate (share.getFullPathName());
    clickStar();
    EXPECT_TRUE (UiSettings::getStoredFavouriteFolders().contains (share.getFullPathName()));
    clickStar();
    EXPECT_FALSE (UiSettings::getStoredFavouriteFolders().contains (share.getFullPathName()));
    EXPECT_EQ (gate.windowThreadCalls(), 0);
    gate.release();
}
