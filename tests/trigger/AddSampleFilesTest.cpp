/*
 * Runs the processor on WAV files written for each test and judges it by three things: the import
 * report, a copy of a slot's cells and undo history, and the number of state changes the host
 * hears of. The fixture prepares the processor at 48 kHz and attaches the counting listener. Tests
 * that need a special starting grid write it into the slots under matrixMutex, then call the
 * public operation and compare a fresh copy.
 */
#include "ProcessorTestSupport.h"
#include "SampleFileFixtures.h"
#include "SampleLibraryTestSupport.h"

// Adding files through the processor's operation: placement by tags or level,
// manual grids, undo entries, host notification, refusals that change nothing,
// the reload at a new rate, relinking missing cells and the browser preview.

using namespace kestorpad::librarytest;
using Processor = NewProjectAudioProcessor;

namespace
{
using HostListener = ProcessorTest::StateChangeCounter;

struct AddSampleFiles : ProcessorTest::ProcessorFixture
{
    // Takes the running test's name, so two tests do not ask for the same folder.
    juce::File folder = intaketest::scratchFolder (::testing::UnitTest::GetInstance()->current_test_info()->name());
    HostListener host;

    AddSampleFiles()
    {
        // Preparing comes before the listener is attached, so nothing it reports can enter the
        // count.
        processor.prepareToPlay (48000.0, 512);
        processor.addListener (&host);
    }

    // host is destroyed before the base fixture and its processor, which would be left holding a
    // pointer to a dead listener.
    ~AddSampleFiles() override { processor.removeListener (&host); }

    /** Hits of rising height, so level distribution orders them by name too. */
    juce::StringArray writeKit (const juce::String& stem, int count, double rate = 48000.0, int frames = 2400)
    {
        juce::StringArray files;
        for (int i = 0; i < count; ++i)
        {
            // Two-digit padding keeps path order equal to number order: without it "hit10" would
            // sort ahead of "hit2".
            const auto file = folder.getChildFile (stem + juce::String (i).paddedLeft ('0', 2) + ".wav");
            // The height is 0.05 + 0.015 * i, so the largest kit here, 61 files, ends at 0.95 and
            // no two hits reach full scale and tie.
            EXPECT_TRUE (intaketest::writeAudioFile (file, rate, 1, frames, 16, intaketest::hitAfter (0, 0.05f + 0.015f * (float) i, rate)));
            files.add (file.getFullPathName());
        }
        return files;
    }

    // Returns by value, so the lock is released before any expectation runs and a "before" copy is
    // untouched by later adds.
    Processor::SlotState slotCopy (int slot = 0)
    {
        const std::lock_guard<std::mutex> lock (processor.matrixMutex);
        return processor.slots[(size_t) slot];
    }

    // Sets the field alone, without going through setSlotMode. In mode 1 the adds below land in
    // manualCells.
    void setMode (int mode)
    {
        const std::lock_guard<std::mutex> lock (processor.matrixMutex);
        processor.slots[0].mode = mode;
    }

    /** Fails the test when slot 0 differs from before in any path or its history length. */
    void expectUnchanged (const Processor::SlotState& before)
    {
        const auto after = slotCopy();
        EXPECT_EQ (after.undoHistory.size(), before.undoHistory.size());
        for (size_t i = 0; i < after.autoCells.size(); ++i)
        {
            EXPECT_EQ (after.autoCells[i].path, before.autoCells[i].path);
            EXPECT_EQ (after.manualCells[i].path, before.manualCells[i].path);
        }
    }
};
} // namespace

TEST_F (AddSampleFiles, LevelDistributionFillsTheActiveSlotAndTellsTheHost)
{
    const auto files = writeKit ("hit", 5);
    Processor::ImportReport report;
    // The third argument makes the add replace what the slot holds, as LOAD BIN does; the fourth
    // is true for placement by level and false in the tagged test.
    ASSERT_TRUE (processor.addSampleFiles (files, &report, true, true));

    EXPECT_EQ (report.message, "Ready: 5 files.");
    // Five files make one notification and one undo entry, not one per file.
    EXPECT_EQ (host.stateChanges, 1);
    const auto slot = slotCopy();
    EXPECT_EQ (slot.undoHistory.size(), 1u);
    EXPECT_EQ (countOccupied (slot.autoCells), 5);
    for (const auto& cell : slot.autoCells)
        if (cell.occupied)
        {
            EXPECT_EQ (cell.sample->path, cell.path);
            EXPECT_EQ (cell.numSamples, 2400);
            EXPECT_FALSE (cell.missing);
            EXPECT_TRUE (cell.enabled);
        }
    EXPECT_EQ (processor.getSelectedSampleFiles().size(), 5);
    EXPECT_EQ (processor.getLastDirectory(), folder.getFullPathName());
    // The add must leave a layer set that can be read for slot 0. The pointer is only tested for
    // null, not followed after read returns.
    EXPECT_NE (processor.layerSets.read (0, [] (const kestorpad::LayerSet* set) { return set; }), nullptr);
}

TEST_F (AddSampleFiles, TaggedNamesPlaceByTagAndRestoringSendsNoNotification)
{
    juce::StringArray files;
    for (const auto* name : { "snare_V1_RR1.wav", "snare_V1_RR2.wav", "snare_V2_RR1.wav" })
    {
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 480, 16, intaketest::hitAfter (0, 0.5f, 48000.0)));
        files.add (file.getFullPathName());
    }

    // While this flag is up the add still places its files, but the host count has to stay at 0.
    processor.restoringState.store (true);
    ASSERT_TRUE (processor.addSampleFiles (files, nullptr, false, false));
    processor.restoringState.store (false);
    EXPECT_EQ (host.stateChanges, 0);

    const auto slot = slotCopy();
    // The V number picks the first index and the RR number the second, both counted from 0, so V1
    // RR2 lands in (0, 1).
    EXPECT_TRUE (at (slot.autoCells, 0, 0).path.endsWith ("snare_V1_RR1.wav"));
    EXPECT_TRUE (at (slot.autoCells, 0, 1).path.endsWith ("snare_V1_RR2.wav"));
    EXPECT_EQ (at (slot.autoCells, 0, 0).source, 1);
    EXPECT_EQ (countOccupied (slot.autoCells), 3);
}

TEST_F (AddSampleFiles, AddingAgainRefreshesInPlace)
{
    const auto kit = writeKit ("hit", 6);
    ASSERT_TRUE (processor.addSampleFiles (kit, nullptr, true, true));

    // Automatic: the three files come in fresh, the other three stay the same samples.
    const auto before = slotCopy();
    // Half of the kit, without the replace flag: the other three cells have to survive the add.
    const juce::StringArray again { kit[0], kit[1], kit[2] };
    ASSERT_TRUE (processor.addSampleFiles (again, nullptr, false, true));
    const auto after = slotCopy();
    EXPECT_EQ (countOccupied (after.autoCells), 6);
    int shared = 0;
    // Counts cells that still hold the same sample object as before. Six cells with three reloaded
    // leave 3. The occupied test keeps empty cells, whose samples can equal each other, out of the
    // count.
    for (const auto& cell : after.autoCells)
        for (const auto& old : before.autoCells)
            shared += cell.occupied && cell.sample == old.sample ? 1 : 0;
    EXPECT_EQ (shared, 3);

    // Manual: each stays in its cell with its enabled flag.
    processor.setSlotMode (0, 1);
    {
        const std::lock_guard<std::mutex> lock (processor.matrixMutex);
        // One file is switched off and the others are not, so the comparison below covers a flag
        // that differs from its neighbours.
        for (auto& cell : processor.slots[0].manualCells)
            if (cell.path == kit[1])
                cell.enabled = false;
    }
    const auto manualBefore = slotCopy().manualCells;
    ASSERT_TRUE (processor.addSampleFiles (again, nullptr, false, true));
    const auto manualAfter = slotCopy().manualCells;
    for (size_t i = 0; i < manualAfter.size(); ++i)
    {
        // Equal paths also show that the kit was in manualCells before this add: had the files
        // been new to the grid, they would have taken empty cells.
        EXPECT_EQ (manualAfter[i].path, manualBefore[i].path);
        EXPECT_EQ (manualAfter[i].enabled, manualBefore[i].enabled);
        if (manualAfter[i].path == kit[0])
        {
            // A different object behind the same path shows that the file was loaded again, not
            // skipped as a duplicate.
            EXPECT_NE (manualAfter[i].sample, manualBefore[i].sample);
        }
    }
}

TEST_F (AddSampleFiles, ManualBinLoadFillsLayerByLayerInPathOrder)
{
    setMode (1);
    auto files = writeKit ("tom", 7);
    // Reversed input shows that the order comes from the paths, not from the list.
    std::reverse (files.begin(), files.end());
    ASSERT_TRUE (processor.addSampleFiles (files, nullptr, true, true));

    const auto grid = slotCopy().manualCells;
    // A layer takes five files, so file i goes to layer i / 5, position i % 5: tom04 ends layer 0
    // and tom06 is at (1, 1).
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (at (grid, 0, i).path.endsWith ("tom0" + juce::String (i) + ".wav")) << i;
    EXPECT_TRUE (at (grid, 1, 0).path.endsWith ("tom05.wav"));
    EXPECT_TRUE (at (grid, 1, 1).path.endsWith ("tom06.wav"));
    EXPECT_EQ (at (grid, 1, 0).source, 3);
}

TEST_F (AddSampleFiles, RefusalsChangeNothing)
{
    // One file more than the 60 a bin holds.
    const auto kit = writeKit ("hit", 61);
    const auto before = slotCopy();
    Processor::ImportReport report;

    EXPECT_FALSE (processor.addSampleFiles ({}, &report));
    EXPECT_EQ (report.requestedCount, 0);

    // The kit is refused whole, not cut down to the first 60. tagError is set for this capacity
    // refusal too, though placement here goes by level.
    EXPECT_FALSE (processor.addSampleFiles (kit, &report, true, true));
    EXPECT_TRUE (report.tagError);
    EXPECT_EQ (report.message, "BIN full. Maximum 60 samples.");

    EXPECT_FALSE (processor.addSampleFiles ({ folder.getChildFile ("none.wav").getFullPathName() }, &report));
    EXPECT_EQ (report.message, "Skipped: \"none.wav\" could not be read.");
    expectUnchanged (before);
    EXPECT_EQ (host.stateChanges, 0);

    // A manual grid with 58 occupied cells takes two new files, not three.
    juce::StringArray first58;
    // 58 files fill eleven layers of five, 55 cells, and three cells of layer 11, which leaves
    // (11, 3) and (11, 4) free.
    for (int i = 0; i < 58; ++i)
        first58.add (kit[i]);
    setMode (1);
    ASSERT_TRUE (processor.addSampleFiles (first58, nullptr, true, true));
    const auto full = slotCopy();
    // Three files for two free cells: none is placed, not even the two that would fit.
    EXPECT_FALSE (processor.addSampleFiles ({ kit[58], kit[59], kit[60] }, &report));
    EXPECT_TRUE (report.tagError);
    EXPECT_EQ (report.message, "Not enough empty matrix cells.");
    expectUnchanged (full);
    // Given in reverse, yet kit[58] takes the first free cell, so adds to a part-filled grid
    // follow path order as well.
    ASSERT_TRUE (processor.addSampleFiles ({ kit[59], kit[58] }, &report));
    const auto grid = slotCopy().manualCells;
    EXPECT_EQ (at (grid, 11, 3).path, kit[58]);
    EXPECT_EQ (at (grid, 11, 4).path, kit[59]);
}

TEST_F (AddSampleFiles, MissingCellsBlockInteractiveAddsOnly)
{
    const auto kit = writeKit ("hit", 2);
    {
        const std::lock_guard<std::mutex> lock (processor.matrixMutex);
        // Written straight into the slot, so the placeholder brings no undo entry or notification
        // of its own.
        at (processor.slots[0].autoCells, 3, 0) = makeMissingCell ("/gone/kick.wav");
    }
    const auto before = slotCopy();
    Processor::ImportReport report;
    EXPECT_FALSE (processor.addSampleFiles (kit, &report));
    // A refused add still reports how many files were asked for.
    EXPECT_EQ (report.requestedCount, 2);
    EXPECT_EQ (report.message, "Relink or remove missing samples before adding new files.");
    expectUnchanged (before);

    EXPECT_TRUE (processor.addSampleFiles (kit, &report, true, true));   // LOAD BIN replaces
}

TEST_F (AddSampleFiles, PreparationReloadsOnlyTheActiveSlotAtTheNewRate)
{
    const auto kit = writeKit ("hit", 3, 48000.0, 4800);
    // The add goes to the active slot, so switching between the two calls puts the same kit in
    // slots 1 and 0.
    processor.activeSlot.store (1);
    ASSERT_TRUE (processor.addSampleFiles (kit, nullptr, true, true));
    processor.activeSlot.store (0);
    ASSERT_TRUE (processor.addSampleFiles (kit, nullptr, true, true));

    // The project names the same files after it: the host is not told of a change.
    host.stateChanges = 0;
    // The cells are read right after this call, so the reload has to be finished when it returns.
    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (host.stateChanges, 0);
    for (const auto& cell : slotCopy (0).autoCells)
        if (cell.occupied)
        {
            // 4800 frames at 48 kHz last 100 ms, which is 9600 frames at 96 kHz. Slot 1 is not
            // active and keeps its 4800.
            EXPECT_EQ (cell.sample->audio.getNumSamples(), 9600);
        }
    for (const auto& cell : slotCopy (1).autoCells)
        if (cell.occupied)
        {
            EXPECT_EQ (cell.sample->audio.getNumSamples(), 4800);
        }
    // One entry from the load and one from the reload: the change of rate can be undone although
    // the host hears nothing.
    EXPECT_EQ (slotCopy (0).undoHistory.size(), 2u);
}

TEST_F (AddSampleFiles, RelinkFillsEveryMatchingPlaceholder)
{
    const auto kit = writeKit ("hit", 1);
    {
        const std::lock_guard<std::mutex> lock (processor.matrixMutex);
        auto& slot = processor.slots[2];
        // Three spellings of one path across both grids must count as the same file, whatever
        // their case. The snare is the control that has to stay missing.
        at (slot.autoCells, 2, 1) = makeMissingCell ("/old/Kick.wav");
        at (slot.autoCells, 4, 0) = makeMissingCell ("/OLD/kick.wav");
        at (slot.autoCells, 4, 0).enabled = false;
        at (slot.manualCells, 0, 0) = makeMissingCell ("/old/kick.wav");
        at (slot.manualCells, 0, 0).source = 3;
        at (slot.autoCells, 5, 0) = makeMissingCell ("/old/snare.wav");
    }

    Processor::ImportReport report;
    EXPECT_FALSE (processor.relinkMissingCell (2, 0, 1, kit[0], &report));   // an empty cell
    // The slot is named by the first argument, so it need not be the active one, and the new
    // file's name, hit00.wav, need not match the missing one.
    ASSERT_TRUE (processor.relinkMissingCell (2, 2, 1, kit[0], &report));

    const auto slot = slotCopy (2);
    // One entry covers all three cells, and the refused call on the empty cell added none.
    EXPECT_EQ (slot.undoHistory.size(), 1u);
    for (const auto* cell : { &at (slot.autoCells, 2, 1), &at (slot.autoCells, 4, 0), &at (slot.manualCells, 0, 0) })
    {
        EXPECT_EQ (cell->path, kit[0]);
        EXPECT_FALSE (cell->missing);
        ASSERT_NE (cell->sample, nullptr);
    }
    // Relinking replaces the file but keeps the cell's own enabled flag and source.
    EXPECT_FALSE (at (slot.autoCells, 4, 0).enabled);
    EXPECT_EQ (at (slot.manualCells, 0, 0).source, 3);
    EXPECT_TRUE (at (slot.autoCells, 5, 0).missing);
    EXPECT_EQ (processor.getLastDirectory(), folder.getFullPathName());
}

TEST_F (AddSampleFiles, BrowserPreviewPlaysConvertedAudioAndRefusesLongFiles)
{
    const auto file = folder.getChildFile ("ride.wav");
    // 441 frames at 44.1 kHz last 10 ms, or 480 frames at 48 kHz, so the whole sound fits in the
    // 512-frame block below.
    ASSERT_TRUE (intaketest::writeAudioFile (file, 44100.0, 1, 441, 16, [] (int, int i) { return i == 0 ? 0.75f : 0.0f; }));
    const auto tooLong = folder.getChildFile ("long.wav");
    // 1440049 frames at 48 kHz are 49 more than 30 seconds. The message rounds up to 00:31, as
    // 00:30 would look like an allowed length.
    intaketest::writeClaimingWav (tooLong, 48000, 1, 16, 1440049);

    juce::String error;
    EXPECT_FALSE (processor.loadBrowserPreview (tooLong.getFullPathName(), &error));
    EXPECT_EQ (error, "Skipped: \"long.wav\" is 00:31. Max 00:30.");
    EXPECT_FALSE (processor.loadBrowserPreview ("relative.wav", &error));

    ASSERT_TRUE (processor.loadBrowserPreview (file.getFullPathName(), &error));
    ProcessorTest::setParameter (processor, "mix", 100.0f);
    juce::AudioBuffer<float> block (2, 512);
    // Silent input means that each non-zero output frame comes from the preview.
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    // An impulse at 44.1 kHz converted to 48 kHz spreads over two frames.
    int played = 0;
    for (int i = 0; i < 512; ++i)
        played += block.getSample (0, i) != 0.0f ? 1 : 0;
    // Linear interpolation gives this count: output frame n reads input position n * 0.91875, so
    // frame 0 is 0.75, frame 1 about 0.06 and frame 2, past position 1, is 0.
    EXPECT_EQ (played, 2);
}
