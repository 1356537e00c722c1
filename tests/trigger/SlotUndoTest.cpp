/*
 * Edits a slot through the processor's own calls, then checks that undoSlot brings back its grids,
 * history size, layer sets and request flags. Test cells are written straight into the grid and
 * leave no undo entry, so the history counts come from the edit calls alone. The last test also
 * pushes audio through processBlock, since the round-robin counters and voices it reads change as
 * blocks run.
 */
#include "ProcessorTestSupport.h"
#include "DrumSignal.h"
#include "SampleLibraryTestSupport.h"

// Per-slot undo: bounded history, full restore of grids, mode and priority, and
// the playback steps that follow; the round-robin counters outlive a mode switch.

using namespace kestorpad;
using namespace kestorpad::librarytest;

namespace
{
struct SlotUndo : ProcessorTest::ProcessorFixture
{
    SlotState& slot (int s) { return processor.slots[(size_t) s]; }

    // Cell i goes to first index i % 12 and second index i / 12, so i = 14 lands at (2, 1).
    void fillAutomatic (int s, int count)
    {
        for (int i = 0; i < count; ++i)
            at (slot (s).autoCells, i % 12, i / 12) = makeSampleCell ("/kit/s" + juce::String (s) + "-" + juce::String (i) + ".wav");
        // The direct writes bypass the edit calls, so the layer sets must be rebuilt from the grid
        // before the slot is published.
        processor.rebuildLayerSets();
        processor.publishActiveSlot();
    }
};
} // namespace

TEST_F (SlotUndo, HistoryKeepsTheNewest32AndUndoesThemInReverse)
{
    fillAutomatic (0, 40);
    for (int i = 0; i < 33; ++i)
        ASSERT_TRUE (processor.clearCell (0, i % 12, i / 12));
    // 33 edits against a limit of 32 drop the first snapshot, the one taken before cell (0, 0) was
    // cleared.
    EXPECT_EQ (slot (0).undoHistory.size(), 32u);
    EXPECT_EQ (countOccupied (slot (0).autoCells), 7);

    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE (processor.undoSlot (0)) << i;
    EXPECT_FALSE (processor.undoSlot (0));

    // The oldest change can no longer be undone: its cell stays empty.
    EXPECT_EQ (countOccupied (slot (0).autoCells), 39);
    EXPECT_FALSE (at (slot (0).autoCells, 0, 0).occupied);
    EXPECT_TRUE (at (slot (0).autoCells, 1, 0).occupied);
}

TEST_F (SlotUndo, UndoRestoresGridsModeAndPriorityThenRunsTheChangeSequence)
{
    fillAutomatic (0, 7);
    fillAutomatic (1, 3);
    const auto sample = at (slot (0).autoCells, 2, 0).sample;

    processor.setSlotPriority (0, 1);
    processor.setSlotMode (0, 1);
    ASSERT_TRUE (processor.clearSlot (0));
    ASSERT_TRUE (processor.clearCell (1, 0, 0));
    // The mode switch had filled the manual grid with 7 cells; clearSlot emptied it, leaving no
    // layer set to play.
    EXPECT_EQ (processor.layerSets.peekCurrent (0), nullptr);

    // Start from a lowered flag and a waiting preview, so the checks below can only see what
    // undoSlot itself did.
    processor.voiceResetRequested.store (false);
    processor.previewCellRequest.request (0, 0, 0);
    ASSERT_TRUE (processor.undoSlot (0));   // back to manual mode with the grid just built
    EXPECT_EQ (slot (0).mode, 1);
    EXPECT_EQ (slot (0).priority, 1);
    EXPECT_EQ (countOccupied (slot (0).manualCells), 7);
    EXPECT_EQ (slot (0).undoHistory.size(), 2u);
    EXPECT_NE (processor.layerSets.peekCurrent (0), nullptr);
    EXPECT_EQ (processor.getSelectedSampleFiles().size(), 7);
    EXPECT_TRUE (processor.voiceResetRequested.load());
    EXPECT_FALSE (processor.previewCellRequest.pending.load());

    // These two take back the mode switch, then the priority change.
    ASSERT_TRUE (processor.undoSlot (0));
    ASSERT_TRUE (processor.undoSlot (0));
    EXPECT_EQ (slot (0).mode, 0);
    EXPECT_EQ (slot (0).priority, 0);
    EXPECT_EQ (at (slot (0).autoCells, 2, 0).sample, sample);   // the same sample, not a copy
    EXPECT_EQ (at (slot (0).autoCells, 2, 0).source, 2);
    EXPECT_EQ (countOccupied (slot (0).manualCells), 0);

    // The other slot's change is still there, and still undoable on its own.
    EXPECT_FALSE (at (slot (1).autoCells, 0, 0).occupied);
    EXPECT_EQ (slot (1).undoHistory.size(), 1u);
}

TEST_F (SlotUndo, SnapshotsShareSamplesAndReleaseThemWhenDropped)
{
    fillAutomatic (2, 1);
    // A weak pointer keeps nothing alive, so expiry shows when the last owner lets go.
    std::weak_ptr<SampleLayer> sample = at (slot (2).autoCells, 0, 0).sample;
    ASSERT_TRUE (processor.clearCell (2, 0, 0));
    EXPECT_FALSE (sample.expired());   // only the undo entry holds it now

    // Clearing an already empty slot still records an entry, so these 32 calls push out the
    // snapshot that held the sample.
    for (int i = 0; i < SlotState::maxUndoEntries; ++i)
        processor.clearSlot (2);
    EXPECT_EQ (slot (2).undoHistory.size(), 32u);
    EXPECT_TRUE (sample.expired());
}

TEST_F (SlotUndo, RoundRobinCountersSurviveAModeSwitchButNotAnEdit)
{
    ProcessorTest::setParameter (processor, "mix", 1.0f);
    ProcessorTest::setParameter (processor, "rrReset", 0.0f);
    processor.prepareToPlay (48000.0, 512);
    fillAutomatic (0, 60);

    const auto run = [this] (const std::vector<float>& track)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (size_t start = 0; start < track.size(); start += 512)
        {
            const auto n = (int) std::min<size_t> (512, track.size() - start);
            // The last block may be short: 24000 samples end in one of 448. The final argument
            // reuses the allocation.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, track.data() + start, n);
            processor.processBlock (buffer, midi);
        }
    };
    const auto choices = [this]
    {
        std::vector<int> all;
        for (int layer = 0; layer < 12; ++layer)
            all.push_back (processor.getHitFiring().roundRobin.getLastChoice (0, layer));
        return all;
    };
    // -1 in a layer means no choice has been made there yet.
    const std::vector<int> untouched (12, -1);

    drumsignal::DrumHit hit;
    hit.onsetSample = 4800;
    run (drumsignal::renderTrack (24000, 48000.0, { hit }));
    const auto afterHit = choices();
    // Without a fired hit, the comparisons below would pass or fail for the wrong reason.
    ASSERT_NE (afterHit, untouched);

    processor.setSlotMode (0, 1);
    // Two silent blocks let the processing side take up the switch before the counters are read.
    run (std::vector<float> (1024, 0.0f));
    EXPECT_EQ (choices(), afterHit);
    EXPECT_EQ (processor.getHitFiring().voices.countActive(), 0);   // the voices did stop

    ASSERT_TRUE (processor.undoSlot (0));
    run (std::vector<float> (1024, 0.0f));
    // Unlike the switch itself, undoing it sets the counters back to their starting state.
    EXPECT_EQ (choices(), untouched);
}
