/*
 * Runs slot operations on a processor and compares the grids, undo history, published layer sets
 * and reset requests before and after. Each slot has an automatic and a manual grid, and its mode,
 * 0 or 1, picks the active one. Tests usually place synthetic cells with load, which publishes
 * them and then arms the request flags, so that what the next operation raises or cancels can be
 * told apart. Cells are addressed by slot, layer 0 to 11 and round robin 0 to 4. Undo entries are
 * counted through the history size, since load writes the grids directly and adds none.
 */
#include "ProcessorTestSupport.h"
#include "LayerSetBuilder.h"
#include "SampleDistribution.h"
#include "SampleLibraryTestSupport.h"
#include "SlotGrids.h"
#include <functional>

// The editor's slot operations on a real processor: what they change, what they
// leave alone, and the steps that follow every change (undo entry, layer sets,
// file list, playback reset).

using namespace kestorpad;
using namespace kestorpad::librarytest;

namespace
{
struct SlotOperations : ProcessorTest::ProcessorFixture
{
    SlotState& slot (int s) { return processor.slots[(size_t) s]; }
    size_t history (int s) { return slot (s).undoHistory.size(); }

    /** Fills a grid of slot 0 as a restore or an add would, then publishes it. */
    void load (const MatrixGrid& grid, int mode = 0)
    {
        // Only the grid that belongs to the mode is replaced; the other keeps its cells, which the
        // mode-switch tests rely on.
        slot (0).mode = mode;
        (mode == 1 ? slot (0).manualCells : slot (0).autoCells) = grid;
        processor.rebuildLayerSets();
        processor.publishActiveSlot();
        // Has to come last, so that requests raised while publishing aren't taken for the work of
        // the operation under test.
        clearRequests();
    }

    // Sets the two flags to opposite values, which tells three outcomes apart: a full reset flips
    // both, a mode switch raises only the voice reset, and an operation with nothing to do leaves
    // both as they are.
    void clearRequests()
    {
        processor.voiceResetRequested.store (false);
        processor.previewCellRequest.request (1, 2, 3);   // a pending preview that a full reset cancels
    }

    bool fullResetRan() { return processor.voiceResetRequested.load() && ! processor.previewCellRequest.pending.load(); }
    bool nothingRan() { return ! processor.voiceResetRequested.load() && processor.previewCellRequest.pending.load(); }

    // Returns 0 both for a slot with no published set and for a set without samples; tests that
    // need the difference look at the pointer itself.
    int publishedSamples (int s)
    {
        const auto* set = processor.layerSets.peekCurrent (s);
        int n = 0;
        if (set != nullptr)
            for (const auto& layer : set->layers)
                n += (int) layer.samples.size();
        return n;
    }

    bool mutexIsFree()
    {
        // try_lock reports at once instead of waiting, and a lock gained here must be released
        // again before the processor is used further.
        if (! processor.matrixMutex.try_lock())
            return false;
        processor.matrixMutex.unlock();
        return true;
    }
};

/** count untagged samples laid out by level: hit0 (quietest) in layer 0, one per layer. */
MatrixGrid levelGrid (int count)
{
    CellPool pool;
    for (int i = 0; i < count; ++i)
        pool.push_back (makeSampleCell ("/kit/hit" + juce::String (i) + ".wav", -60.0f + (float) i));
    MatrixGrid grid;
    SampleDistribution::distributeSamples (pool, 0, grid, nullptr);
    return grid;
}
} // namespace

TEST_F (SlotOperations, ClearCellRunsTheWholeChangeSequence)
{
    load (levelGrid (3));
    ASSERT_EQ (publishedSamples (0), 3);

    EXPECT_TRUE (processor.clearCell (0, 1, 0));
    EXPECT_FALSE (at (slot (0).autoCells, 1, 0).occupied);
    // A cleared cell goes back to enabled, so a sample placed there later isn't silently switched
    // off.
    EXPECT_TRUE (at (slot (0).autoCells, 1, 0).enabled);
    EXPECT_EQ (history (0), 1u);
    EXPECT_TRUE (at (slot (0).undoHistory.back().autoCells, 1, 0).occupied);   // the state before the change
    EXPECT_EQ (publishedSamples (0), 2);
    // The file list follows the grid: hit1 sat in layer 1 and drops out, while the order of the
    // others stays.
    EXPECT_EQ (processor.getSelectedSampleFiles(), juce::StringArray ({ "/kit/hit0.wav", "/kit/hit2.wav" }));
    EXPECT_TRUE (fullResetRan());
    EXPECT_TRUE (mutexIsFree());

    // Nothing to do: no entry, no steps.
    clearRequests();
    // The cell is empty by now, and the next two calls address layer 12 and round robin -1, just
    // outside the grid. All three return false and leave the history at one entry.
    EXPECT_FALSE (processor.clearCell (0, 1, 0));
    EXPECT_FALSE (processor.clearCell (0, 12, 0));
    EXPECT_FALSE (processor.clearCell (0, 0, -1));
    EXPECT_EQ (history (0), 1u);
    EXPECT_TRUE (nothingRan());
}

TEST_F (SlotOperations, ClearSlotEmptiesOnlyTheActiveGridAndAlwaysPushes)
{
    // Set before load, which in mode 0 leaves this grid alone, so the clear has two manual cells
    // that it must not touch.
    auto manual = levelGrid (2);
    slot (0).manualCells = manual;
    load (levelGrid (4), 0);

    EXPECT_TRUE (processor.clearSlot (0));
    EXPECT_EQ (countOccupied (slot (0).autoCells), 0);
    EXPECT_EQ (countOccupied (slot (0).manualCells), 2);
    // Clearing the last samples leaves no set at all for the slot, rather than an empty one.
    EXPECT_EQ (processor.layerSets.peekCurrent (0), nullptr);
    EXPECT_TRUE (processor.getSelectedSampleFiles().isEmpty());
    EXPECT_TRUE (fullResetRan());

    // The slot index is clamped, so 9 reaches slot 3 and slot 0 gets no second entry.
    EXPECT_TRUE (processor.clearSlot (9));   // slot 3, already empty: still an entry
    EXPECT_EQ (history (3), 1u);
    EXPECT_EQ (history (0), 1u);
}

TEST_F (SlotOperations, ModeSwitchesPushOnlyOnChangeAndKeepRoundRobinCounters)
{
    processor.setSlotMode (0, 0);
    EXPECT_EQ (history (0), 0u);

    // Both switches change the mode and so add an entry each, even though the slot holds no
    // samples and both grids stay empty.
    processor.setSlotMode (0, 1);
    processor.setSlotMode (0, 0);
    EXPECT_EQ (history (0), 2u);
    EXPECT_EQ (countOccupied (slot (0).autoCells) + countOccupied (slot (0).manualCells), 0);

    // Only the voice reset: a pending preview and the round robins are not touched.
    load (levelGrid (3));
    processor.setSlotMode (0, 1);
    EXPECT_EQ (processor.getSlotMode (0), 1);
    EXPECT_TRUE (processor.voiceResetRequested.load());
    EXPECT_TRUE (processor.previewCellRequest.pending.load());
    // The manual grid was empty before the switch, so these three samples were brought over from
    // the automatic one.
    EXPECT_EQ (publishedSamples (0), 3);
}

TEST_F (SlotOperations, SwitchingToManualKeepsTheArrangementAndAddsNewSamplesInFreeCells)
{
    load (levelGrid (3));
    // The first switch fills the empty manual grid, and the occupied cells get source 3 in place
    // of the 2 they were created with.
    processor.setSlotMode (0, 1);
    for (const auto& cell : slot (0).manualCells)
    {
        if (cell.occupied)
        {
            EXPECT_EQ (cell.source, 3);
        }
    }

    // The user arranges by hand and disables a cell.
    ASSERT_TRUE (processor.moveCell (0, 2, 0, 5, 3, false));
    // Written straight into the grid, so it adds no undo entry; the copy taken next holds both the
    // move and this flag.
    at (slot (0).manualCells, 0, 0).enabled = false;
    const auto arranged = slot (0).manualCells;

    // Back and forth with the same samples: the arrangement survives.
    processor.setSlotMode (0, 0);
    processor.setSlotMode (0, 1);
    // Compares the whole grid, empty cells included, so a sample that turned up a second time
    // elsewhere would be noticed as well.
    for (size_t i = 0; i < arranged.size(); ++i)
    {
        EXPECT_EQ (slot (0).manualCells[i].path, arranged[i].path);
        EXPECT_EQ (slot (0).manualCells[i].enabled, arranged[i].enabled);
    }

    // A sample added in automatic mode joins in the first free cell, layer by layer.
    processor.setSlotMode (0, 0);
    // Rebuilds the automatic grid from its three samples plus a quieter one, as an add would. The
    // manual grid knows nothing of the new sample until the next switch.
    CellPool pool = SlotGrids::collectOccupiedCells (slot (0).autoCells);
    pool.push_back (makeSampleCell ("/kit/new.wav", -70.0f));
    ASSERT_TRUE (SampleDistribution::distributeSamples (pool, 0, slot (0).autoCells, nullptr));
    processor.setSlotMode (0, 1);
    // Layer 0 is searched through its round robins first. Cell (0, 0) is disabled but still
    // occupied, so the sample lands in (0, 1). A search by grid index, layer + 12 * round robin,
    // would have found the free cell (2, 0) at index 2 before this one at index 12.
    EXPECT_EQ (at (slot (0).manualCells, 0, 1).path, "/kit/new.wav");
    EXPECT_TRUE (at (slot (0).manualCells, 0, 1).enabled);
    EXPECT_EQ (at (slot (0).manualCells, 5, 3).path, "/kit/hit2.wav");
    EXPECT_FALSE (at (slot (0).manualCells, 0, 0).enabled);
}

TEST_F (SlotOperations, SwitchingToAutomaticRedistributesTheManualGrid)
{
    // Level layout: a copied cell is placed twice.
    MatrixGrid manual;
    // The copy in layer 8 counts as a sample of its own. Sorted by level the pool is a, a, b at
    // -30, -30 and -10 dB, which fills layers 0, 1 and 2.
    at (manual, 3, 2) = makeSampleCell ("/kit/a.wav", -30.0f);
    at (manual, 7, 0) = makeSampleCell ("/kit/b.wav", -10.0f);
    at (manual, 8, 0) = at (manual, 3, 2);
    load (manual, 1);
    processor.setSlotMode (0, 0);
    EXPECT_EQ (at (slot (0).autoCells, 0, 0).path, "/kit/a.wav");
    EXPECT_EQ (at (slot (0).autoCells, 1, 0).path, "/kit/a.wav");
    EXPECT_EQ (at (slot (0).autoCells, 2, 0).path, "/kit/b.wav");

    // Tag layout: a copy of a round-robin-tagged cell is a duplicate target; the automatic grid stays.
    const auto before = slot (0).autoCells;
    MatrixGrid tagged;
    // Both cells carry the tags V1 and RR1 and claim the same target, so the layout fails. The
    // mode changes all the same, and the automatic grid keeps a, a, b from the step before.
    at (tagged, 0, 0) = makeSampleCell ("/kit/s_V1_RR1.wav");
    at (tagged, 1, 0) = at (tagged, 0, 0);
    load (tagged, 1);
    processor.setSlotMode (0, 0);
    EXPECT_EQ (processor.getSlotMode (0), 0);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (slot (0).autoCells[i].path, before[i].path);

    // A missing cell: the automatic grid becomes an exact copy.
    MatrixGrid withMissing;
    // The missing cell has no sample to sort by. Positions and the enabled flag are therefore
    // carried over as they are, where a layout by level would have moved c.wav out of layer 6.
    at (withMissing, 4, 1) = makeMissingCell ("/kit/gone.wav");
    at (withMissing, 6, 2) = makeSampleCell ("/kit/c.wav");
    at (withMissing, 6, 2).enabled = false;
    load (withMissing, 1);
    processor.setSlotMode (0, 0);
    EXPECT_TRUE (at (slot (0).autoCells, 4, 1).missing);
    EXPECT_EQ (at (slot (0).autoCells, 6, 2).path, "/kit/c.wav");
    EXPECT_FALSE (at (slot (0).autoCells, 6, 2).enabled);
    EXPECT_EQ (countOccupied (slot (0).autoCells), 2);
}

TEST_F (SlotOperations, PriorityRedistributesOnlyAFullyLoadedAutomaticGrid)
{
    load (levelGrid (7));
    processor.setSlotPriority (0, 1);
    EXPECT_EQ (slot (0).priority, 1);
    // With priority 1 the five round robins of a layer fill up before the next layer starts: hit0
    // to hit4 take layer 0, hit5 goes to (1, 0) and hit6 to (1, 1).
    EXPECT_EQ (at (slot (0).autoCells, 0, 4).path, "/kit/hit4.wav");
    EXPECT_EQ (at (slot (0).autoCells, 1, 1).path, "/kit/hit6.wav");
    EXPECT_TRUE (fullResetRan());
    EXPECT_EQ (history (0), 1u);

    clearRequests();
    processor.setSlotPriority (0, 1);   // same priority: nothing
    EXPECT_EQ (history (0), 1u);
    EXPECT_TRUE (nothingRan());

    // A missing cell blocks the redistribution; the priority and its entry stay.
    at (slot (0).autoCells, 11, 4) = makeMissingCell ("/kit/gone.wav");
    // A layout with priority 0 would put hit4 into layer 4. It stays in (0, 4), and neither a
    // voice reset nor a preview cancel follows, though the new priority is stored and can be
    // undone.
    processor.setSlotPriority (0, 0);
    EXPECT_EQ (slot (0).priority, 0);
    EXPECT_EQ (at (slot (0).autoCells, 0, 4).path, "/kit/hit4.wav");
    EXPECT_EQ (history (0), 2u);
    EXPECT_TRUE (nothingRan());

    // Manual mode only stores the priority.
    load (levelGrid (2), 1);
    processor.setSlotPriority (0, 1);
    EXPECT_EQ (slot (0).priority, 1);
    // The third entry comes from the stored priority alone, since load adds none and manual cells
    // stay where the user put them.
    EXPECT_EQ (history (0), 3u);
    EXPECT_TRUE (nothingRan());
}

TEST_F (SlotOperations, MoveCellMovesSwapsAndCopiesInTheManualGridOnly)
{
    load (levelGrid (2), 0);
    // The arguments are slot, source layer and round robin, target layer and round robin, then
    // true to copy instead of move.
    EXPECT_FALSE (processor.moveCell (0, 0, 0, 5, 0, false));   // automatic mode

    load (levelGrid (2), 1);
    EXPECT_FALSE (processor.moveCell (0, 9, 0, 5, 0, false));   // empty source
    EXPECT_FALSE (processor.moveCell (0, 0, 0, 0, 0, false));   // onto itself
    EXPECT_FALSE (processor.moveCell (0, 0, 0, 12, 0, false));
    EXPECT_FALSE (processor.moveCell (0, 0, -1, 1, 0, true));
    // None of the refused moves, in automatic mode or in manual mode, leaves an undo entry or a
    // reset behind.
    EXPECT_EQ (history (0), 0u);
    EXPECT_TRUE (nothingRan());

    EXPECT_TRUE (processor.moveCell (0, 0, 0, 4, 2, false));   // into an empty cell
    EXPECT_FALSE (at (slot (0).manualCells, 0, 0).occupied);
    EXPECT_EQ (at (slot (0).manualCells, 4, 2).path, "/kit/hit0.wav");
    EXPECT_EQ (at (slot (0).manualCells, 4, 2).source, 3);
    EXPECT_TRUE (fullResetRan());

    // After the move above, (4, 2) holds hit0. The swap sends it to (1, 0) and brings hit1 in, and
    // hit0 keeps source 3 in its new place.
    EXPECT_TRUE (processor.moveCell (0, 1, 0, 4, 2, false));   // onto an occupied cell: swap
    EXPECT_EQ (at (slot (0).manualCells, 1, 0).path, "/kit/hit0.wav");
    EXPECT_EQ (at (slot (0).manualCells, 4, 2).path, "/kit/hit1.wav");
    EXPECT_EQ (at (slot (0).manualCells, 1, 0).source, 3);

    at (slot (0).manualCells, 1, 0).enabled = false;
    EXPECT_TRUE (processor.moveCell (0, 1, 0, 11, 4, true));   // copy: shared sample, flags copied
    // Compares the pointers: the copy refers to the same loaded audio instead of duplicating it.
    EXPECT_EQ (at (slot (0).manualCells, 11, 4).sample, at (slot (0).manualCells, 1, 0).sample);
    EXPECT_FALSE (at (slot (0).manualCells, 11, 4).enabled);
    EXPECT_TRUE (at (slot (0).manualCells, 1, 0).occupied);
    // One entry each for the move, the swap and the copy; the flag set directly in between adds
    // none.
    EXPECT_EQ (history (0), 3u);
}

TEST_F (SlotOperations, CellPreviewCountsPlayableCellsBeforeTheRequestedOne)
{
    // Layer 2 holds a playable cell, a disabled one, another playable one and a missing one, with
    // round robin 4 empty, so position and playable index differ.
    MatrixGrid grid;
    at (grid, 2, 0) = makeSampleCell ("/kit/a.wav");
    at (grid, 2, 1) = makeSampleCell ("/kit/b.wav");
    at (grid, 2, 1).enabled = false;
    at (grid, 2, 2) = makeSampleCell ("/kit/c.wav");
    at (grid, 2, 3) = makeMissingCell ("/kit/d.wav");
    load (grid, 0);

    const auto expectRequest = [this] (int slotIndex, int layer, int sampleIndex)
    {
        auto& request = processor.previewCellRequest;
        EXPECT_TRUE (request.pending.load());
        EXPECT_EQ (request.slot.load(), slotIndex);
        EXPECT_EQ (request.layer.load(), layer);
        EXPECT_EQ (request.sampleIndex.load(), sampleIndex);
        // Cancels the request after reading it, so the next check can't pass on a request left
        // over from this one.
        request.cancel();
    };

    // load leaves a preview pending on purpose, and it would otherwise hide a call that requests
    // nothing.
    processor.previewCellRequest.cancel();
    // Only a.wav is playable before round robin 2, because b.wav is disabled, so c.wav is sample
    // 1. The next call also ends at index 1, but as the plain round robin of the disabled cell.
    processor.requestCellPreview (0, 2, 2);
    expectRequest (0, 2, 1);
    processor.requestCellPreview (0, 2, 1);   // not playable: the round robin itself
    expectRequest (0, 2, 1);
    processor.requestCellPreview (0, 2, 4);
    expectRequest (0, 2, 4);
    // Becomes slot 0, layer 11 and round robin 4. That cell is empty, so the round robin itself is
    // sent.
    processor.requestCellPreview (-3, 40, 9);   // clamped
    expectRequest (0, 11, 4);

    // A muted slot gets no preview request. The query with slot -1 is clamped to slot 0 and reads
    // the same flag.
    processor.slotMuted[0].store (true);
    EXPECT_TRUE (processor.isSlotMuted (-1));
    processor.requestCellPreview (0, 2, 0);
    EXPECT_FALSE (processor.previewCellRequest.pending.load());
    EXPECT_EQ (history (0), 0u);
}

TEST_F (SlotOperations, QueriesReadTheActiveGridAndChangeNothing)
{
    MatrixGrid grid = levelGrid (2);
    at (grid, 5, 4) = makeMissingCell ("/kit/gone.wav");
    at (grid, 6, 4) = makeSampleCell ("/kit/unloaded.wav");
    // Leaves an occupied cell that isn't marked missing but has no audio. countMissingCells counts
    // it too, hence the 2 below.
    at (grid, 6, 4).sample.reset();
    load (grid, 0);
    const auto* published = processor.layerSets.peekCurrent (0);

    const auto cell = processor.getCell (0, 1, 0);
    EXPECT_EQ (cell.path, "/kit/hit1.wav");
    EXPECT_TRUE (cell.occupied);
    EXPECT_EQ (cell.source, 2);
    EXPECT_FLOAT_EQ (cell.rms, 0.1f);

    // Each axis needs its own check: layer 12 with round robin 0 gives index 12, which is a valid
    // cell, the one in layer 0 of round robin 1. Outside the grid the answer is a default cell,
    // empty but enabled.
    for (const auto& outside : { std::pair<int, int> { 12, 0 }, { 0, -1 }, { -1, 0 }, { 0, 5 } })
    {
        const auto empty = processor.getCell (0, outside.first, outside.second);
        EXPECT_FALSE (empty.occupied);
        EXPECT_TRUE (empty.enabled);
        EXPECT_TRUE (empty.path.isEmpty());
        EXPECT_EQ (empty.numSamples, 0);
    }

    EXPECT_EQ (processor.countMissingCells (0), 2);
    EXPECT_EQ (processor.countMissingCells (1), 0);
    EXPECT_EQ (processor.getSlotMode (7), 0);

    auto dims = processor.getMatrixDimensions();
    EXPECT_EQ (dims.layers, 12);
    EXPECT_EQ (dims.roundRobins, 5);
    // The dimensions follow the active slot; slot 2 has no samples, so both are 0 instead of 12
    // and 5.
    processor.activeSlot.store (2);
    dims = processor.getMatrixDimensions();
    EXPECT_EQ (dims.layers, 0);
    EXPECT_EQ (dims.roundRobins, 0);

    EXPECT_EQ (history (0), 0u);
    // The same pointer as before the queries shows that none of them rebuilt or replaced the
    // published set.
    EXPECT_EQ (processor.layerSets.peekCurrent (0), published);
    EXPECT_TRUE (nothingRan());
}

TEST_F (SlotOperations, VelocityRangeIsClampedAndOrdered)
{
    // The ends arrive in reverse order and are stored as 0.2 and 0.8.
    processor.setSlotVelocityRange (1, 0.8f, 0.2f);
    EXPECT_FLOAT_EQ (processor.velocityRangeStart[1].load(), 0.2f);
    EXPECT_FLOAT_EQ (processor.velocityRangeEnd[1].load(), 0.8f);

    // Slot 99 is clamped to 3, and the ends to 0 and 1.
    processor.setSlotVelocityRange (99, -3.0f, 7.0f);
    EXPECT_FLOAT_EQ (processor.velocityRangeStart[3].load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.velocityRangeEnd[3].load(), 1.0f);

    // NaN compares false with every number, so clamping and ordering can't be relied on to catch
    // it; the start keeps its earlier value.
    processor.setSlotVelocityRange (1, std::nanf (""), 0.5f);   // ignored
    EXPECT_FLOAT_EQ (processor.velocityRangeStart[1].load(), 0.2f);
}

TEST_F (SlotOperations, WaveformOverviewShowsTheLoudestPublishedSample)
{
    std::array<float, 1000> points {};
    EXPECT_EQ (processor.getWaveformOverview (points.data(), 256), 0);   // nothing published
    EXPECT_EQ (processor.getWaveformOverview (nullptr, 256), 0);

    // Stereo, 48 kHz: the window is 2400 frames from the start offset.
    auto loud = makeSampleCell ("/kit/loud.wav", -6.0f, 0.5f, 0.5f, 5000);
    auto& audio = loud.sample->audio;
    // setSize doesn't keep the old ramp by default, so the loop writes every frame of both
    // channels.
    audio.setSize (2, 5000);
    for (int i = 0; i < 5000; ++i)
    {
        // The first 100 frames lie before the start offset and are loud enough to show up if they
        // were read. After them the channels have opposite signs, and their mean is ((f - 100) /
        // 2400 - (f - 100) / 4800) / 2 = (f - 100) / 9600.
        audio.setSample (0, i, i < 100 ? 0.9f : (float) (i - 100) / 2400.0f);
        audio.setSample (1, i, i < 100 ? 0.9f : (float) -(i - 100) / 4800.0f);
    }
    audio.setSample (0, 1000, 3.0f);   // beyond full scale: clamped
    audio.setSample (1, 1000, 3.0f);
    loud.sample->numChannels = 2;
    loud.sample->startOffset = 100;

    MatrixGrid grid;
    // Its peak of 1.0 is higher than the ramp's, but its level and rms are lower, so the choice of
    // the loudest sample can't rest on the peak.
    at (grid, 0, 0) = makeSampleCell ("/kit/quiet.wav", -30.0f, 0.05f, 1.0f);
    at (grid, 3, 1) = loud;
    load (grid, 0);

    // The caller asks for 1000 points and gets 256, the upper limit; smaller requests are met as
    // asked.
    ASSERT_EQ (processor.getWaveformOverview (points.data(), 1000), 256);
    // Point i covers frames 100 + [i*2400/256, (i+1)*2400/256); the channel mean there is (f - 100) / 9600.
    const auto lastFrameOf = [] (int i) { return (i + 1) * 2400 / 256 - 1; };
    // The mean rises through the window, so a point's maximum is its last frame: frame 8 for point
    // 0 and frame 2399 for point 255.
    EXPECT_NEAR (points[0], (float) lastFrameOf (0) / 9600.0f, 1.0e-6f);
    EXPECT_NEAR (points[255], (float) lastFrameOf (255) / 9600.0f, 1.0e-6f);
    // Frame 1000 is 900 frames into the window and falls into point 900 * 256 / 2400 = 96, where
    // the mean of 3.0 is cut to 1.
    EXPECT_FLOAT_EQ (points[(size_t) (900 * 256 / 2400)], 1.0f);

    EXPECT_EQ (processor.getWaveformOverview (points.data(), 10), 10);
    EXPECT_EQ (processor.getWaveformOverview (points.data(), 0), 0);
    processor.activeSlot.store (1);
    EXPECT_EQ (processor.getWaveformOverview (points.data(), 256), 0);
}

TEST_F (SlotOperations, EveryChangeTellsTheHostOnceAndNoChangeStaysSilent)
{
    ProcessorTest::StateChangeCounter host;
    processor.addListener (&host);

    struct Step
    {
        const char* what;
        std::function<void()> run;
        int expectedNotices;
    };

    // The steps build on each other and can't be reordered. After priority 1 the four samples sit
    // in layer 0, round robins 0 to 3. The clear empties (0, 0), the switch copies the rest to the
    // manual grid, the move takes (0, 1) to (6, 2), the swap exchanges that with (0, 2), and the
    // copy goes on to (9, 4).
    const Step steps[] = {
        { "priority change with samples", [this] { processor.setSlotPriority (0, 1); }, 1 },
        { "same priority", [this] { processor.setSlotPriority (0, 1); }, 0 },
        { "clear an occupied cell", [this] { processor.clearCell (0, 0, 0); }, 1 },
        { "clear an empty cell", [this] { processor.clearCell (0, 0, 0); }, 0 },
        { "switch to manual", [this] { processor.setSlotMode (0, 1); }, 1 },
        { "same mode", [this] { processor.setSlotMode (0, 1); }, 0 },
        { "move into an empty cell", [this] { processor.moveCell (0, 0, 1, 6, 2, false); }, 1 },
        { "swap", [this] { processor.moveCell (0, 6, 2, 0, 2, false); }, 1 },
        { "copy", [this] { processor.moveCell (0, 0, 2, 9, 4, true); }, 1 },
        { "move from an empty cell", [this] { processor.moveCell (0, 11, 0, 10, 0, false); }, 0 },
        { "priority in manual mapping (stored only)", [this] { processor.setSlotPriority (0, 0); }, 1 },
        { "undo", [this] { processor.undoSlot (0); }, 1 },
        { "clear the slot", [this] { processor.clearSlot (0); }, 1 },
        { "undo with an empty history", [this] { processor.undoSlot (2); }, 0 },
    };

    load (levelGrid (4));   // one per layer; round robins first then puts all four in layer 0
    host.stateChanges = 0;

    for (const auto& step : steps)
    {
        // Takes the difference per step, so one wrong step doesn't make the later ones fail as
        // well.
        const auto before = host.stateChanges;
        step.run();
        EXPECT_EQ (host.stateChanges - before, step.expectedNotices) << step.what;
    }

    // A state restore runs the same operations without telling the host.
    host.stateChanges = 0;
    processor.restoringState.store (true);
    // Clearing counts as a change even in an empty slot, so the silence comes from the restore
    // flag and not from a lack of work.
    processor.clearSlot (1);
    processor.restoringState.store (false);
    EXPECT_EQ (host.stateChanges, 0);

    // The listener is a local object and the processor outlives it, so it has to be removed before
    // the test returns.
    processor.removeListener (&host);
}
