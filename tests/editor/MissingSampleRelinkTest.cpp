#include "EditorFixture.h"
#include "../trigger/ProcessorTestSupport.h"
#include "browser/SampleTagOrdering.h"

// Relinking a missing sample: the chooser opens for a missing cell only, in the
// missing file's old folder or the last import folder; the chosen file takes
// the place of exactly the cell fixed at the double click; toasts tell the
// outcome; the project is marked modified once. The chooser is the test's own.

using namespace EditorTest;

namespace
{
using ProcessorTest::StateChangeCounter;

struct RelinkFixture : EditorFixture
{
    /** A kit of three hits in slot 0 whose middle file is gone when its state comes back. */
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        files = writeHits ("relink-kit", { "kick_v1.wav", "kick_v2.wav", "kick_v3.wav" });
        ASSERT_TRUE (processor.addSampleFiles (files));

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        ASSERT_TRUE (juce::File (files[1]).deleteFile());
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        ASSERT_TRUE (findMissingCell());

        replacement = writeHits ("relink-found", { "KICK_V2.WAV" })[0];
        processor.addListener (&host);
    }

    void TearDown() override { processor.removeListener (&host); }

    bool findMissingCell()
    {
        missing = findCell ([] (const kestorpad::MatrixCellInfo& cell) { return cell.missing; });
        loaded = findCell ([] (const kestorpad::MatrixCellInfo& cell) { return cell.occupied && ! cell.missing; });
        return missing.layer >= 0 && loaded.layer >= 0;
    }

    template <typename Predicate>
    NewProjectAudioProcessorEditor::CellAddress findCell (Predicate isWanted)
    {
        for (int rr = 0; rr < kestorpad::matrixRoundRobinCount; ++rr)
            for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
                if (isWanted (processor.getCell (0, layer, rr)))
                    return { layer, rr };
        return {};
    }

    kestorpad::MatrixCellInfo missingCell() { return processor.getCell (0, missing.layer, missing.roundRobin); }

    juce::StringArray files;
    juce::String replacement;
    NewProjectAudioProcessorEditor::CellAddress missing, loaded;
    StateChangeCounter host;
};
} // namespace

TEST_F (RelinkFixture, ChooserOpensOnlyForAMissingCellInItsOldFolderOrTheLastImportFolder)
{
    auto& e = openEditor();
    const auto oldFolder = juce::File (files[0]).getParentDirectory();

    e.locateMissingSample (0, loaded.layer, loaded.roundRobin);
    e.locateMissingSample (0, 11, 4);   // empty
    EXPECT_EQ (environment.choosersOpened, 0);

    e.locateMissingSample (0, missing.layer, missing.roundRobin);
    ASSERT_EQ (environment.choosersOpened, 1);
    EXPECT_EQ (environment.chooserRequest.title, "Locate kick_v2.wav");
    EXPECT_EQ (environment.chooserRequest.initialFolder, oldFolder);
    EXPECT_EQ (environment.chooserRequest.patterns, NewProjectAudioProcessorEditor::getRelinkChooserPatterns());
    EXPECT_EQ (environment.chooserRequest.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    // With the old folder gone the chooser starts where files were last imported from.
    const auto elsewhere = juce::File (replacement).getParentDirectory();
    processor.setLastDirectory (elsewhere.getFullPathName());
    ASSERT_TRUE (oldFolder.deleteRecursively());
    e.locateMissingSample (0, missing.layer, missing.roundRobin);
    EXPECT_EQ (environment.choosersOpened, 2);
    EXPECT_EQ (environment.chooserRequest.initialFolder, elsewhere);
}

TEST (RelinkChooser, ListsTheSampleExtensionsInBothLetterCasesOnly)
{
    // The filter JUCE's own chooser builds from the patterns (Linux compares case-sensitively).
    const juce::WildcardFileFilter filter (NewProjectAudioProcessorEditor::getRelinkChooserPatterns(), {}, {});
    const auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("relink-patterns");

    for (const auto* name : { "kick.wav", "KICK.WAV", "a.aif", "A.AIF", "b.aiff", "B.AIFF", "c.flac", "C.FLAC", "d.mp3", "D.MP3" })
        EXPECT_TRUE (filter.isFileSuitable (folder.getChildFile (name))) << name;

    for (const auto* name : { "kick.txt", "kick.wav.bak", "kick.ogg", "wav" })
        EXPECT_FALSE (filter.isFileSuitable (folder.getChildFile (name))) << name;
}

TEST_F (RelinkFixture, AChosenFileTakesTheCellsPlaceAndMarksTheProjectOnce)
{
    auto& e = openEditor();
    processor.activeSlot = 0;
    e.locateMissingSample (0, missing.layer, missing.roundRobin);

    // The target stays the cell of the slot active at the double click.
    processor.activeSlot = 2;
    ASSERT_TRUE (environment.choose (juce::File (replacement)));

    const auto cell = missingCell();
    EXPECT_TRUE (cell.occupied);
    EXPECT_FALSE (cell.missing);
    EXPECT_EQ (cell.path, replacement);
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_EQ (e.matrixToast.text, juce::String ("Relinked: KICK_V2.WAV"));
    EXPECT_EQ (processor.getLastDirectory(), juce::File (replacement).getParentDirectory().getFullPathName());
    EXPECT_EQ (processor.countMissingCells (0), 0);

    auto expectedBin = processor.getSelectedSampleFiles();
    kestorpad::sortSampleFilesByTags (expectedBin);
    EXPECT_EQ (e.binFiles, expectedBin);
}

TEST_F (RelinkFixture, CancelAFolderOrAnUnreadablePathDoNothing)
{
    auto& e = openEditor();
    const auto toastBefore = e.matrixToast.text;

    for (const auto& answer : { juce::File(), juce::File (replacement).getParentDirectory(),
                                juce::File (replacement).getSiblingFile ("not-there.wav") })
    {
        e.locateMissingSample (0, missing.layer, missing.roundRobin);
        ASSERT_TRUE (environment.choose (answer));
        EXPECT_TRUE (missingCell().missing) << answer.getFullPathName();
        EXPECT_EQ (e.matrixToast.text, toastBefore);
    }

    EXPECT_EQ (host.stateChanges, 0);
}

TEST_F (RelinkFixture, ARefusedRelinkSaysWhy)
{
    auto& e = openEditor();

    // A file the intake refuses: the processor's own message.
    const auto text = juce::File (replacement).getSiblingFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    e.locateMissingSample (0, missing.layer, missing.roundRobin);
    ASSERT_TRUE (environment.choose (text));
    EXPECT_TRUE (missingCell().missing);
    EXPECT_TRUE (e.matrixToast.text.isNotEmpty());
    EXPECT_NE (e.matrixToast.text, juce::String ("Could not relink sample."));

    // The cell was cleared while the chooser was open: no longer missing, no message from the processor.
    e.locateMissingSample (0, missing.layer, missing.roundRobin);
    ASSERT_TRUE (processor.clearSlot (0));
    const auto changesBefore = host.stateChanges;
    ASSERT_TRUE (environment.choose (juce::File (replacement)));
    EXPECT_EQ (e.matrixToast.text, juce::String ("Could not relink sample."));
    EXPECT_EQ (host.stateChanges, changesBefore);
}

TEST_F (RelinkFixture, AChoiceAfterTheEditorClosedIsDropped)
{
    openEditor().locateMissingSample (0, missing.layer, missing.roundRobin);
    editor.reset();

    ASSERT_TRUE (environment.choose (juce::File (replacement)));
    EXPECT_TRUE (missingCell().missing);
    EXPECT_EQ (host.stateChanges, 0);
}
