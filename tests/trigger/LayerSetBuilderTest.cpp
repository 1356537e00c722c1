/*
 * Checks how a slot's grid of sample cells becomes a set of layers ready to play. Cells hold their
 * sample through a shared pointer, so grid copies and undo snapshots share the audio, while the
 * builder copies it into a set of its own. The builder works on the slot's active grid, passes
 * over cells that are disabled or have no sample, and derives round-robin gains and relative layer
 * levels from the rest. Many tests use impulses placed by layer and column, so a sample found in a
 * set can be traced back to its cell.
 */
#include <gtest/gtest.h>
#include "LayerSetTestSupport.h"

using namespace kestorpad;
using namespace kestorpad::testing;

TEST (SampleRecords, DefaultCellIsEmptyEnabledAndUnsourced)
{
    MatrixCell cell;
    EXPECT_FALSE (cell.occupied);
    EXPECT_FALSE (cell.missing);
    EXPECT_TRUE (cell.enabled);
    EXPECT_EQ (cell.source, 0);
    EXPECT_EQ (cell.sample, nullptr);

    SlotState slot;
    // Mode 0 makes autoCells the active grid, mode 1 manualCells.
    EXPECT_EQ (slot.mode, 0);
    EXPECT_EQ (slot.priority, 0);
    EXPECT_TRUE (slot.undoHistory.empty());
    for (const auto& c : slot.manualCells)
        EXPECT_FALSE (c.occupied);
}

TEST (SampleRecords, CopiedCellsShareTheSampleAndASnapshotKeepsItAlive)
{
    MatrixGrid grid = makeImpulseGrid ({ 0 }, 1);
    // A weak pointer is no owner, so use_count gives the number of cells, in grids or snapshots,
    // that hold the sample.
    std::weak_ptr<SampleLayer> watch = cellAt (grid, 0, 0).sample;
    const auto* audioBefore = cellAt (grid, 0, 0).sample->audio.getReadPointer (0);
    EXPECT_EQ (watch.use_count(), 1);

    {
        MatrixGrid copy = grid;   // cell by cell: shared, no audio copied
        EXPECT_EQ (watch.use_count(), 2);
        EXPECT_EQ (cellAt (copy, 0, 0).sample->audio.getReadPointer (0), audioBefore);
    }
    EXPECT_EQ (watch.use_count(), 1);

    SlotState slot;
    slot.autoCells = grid;
    grid = MatrixGrid {};
    // The snapshot becomes a second owner beside autoCells. Once autoCells is emptied it is the
    // last one, so clearing the history frees the sample.
    slot.undoHistory.push_back ({ slot.autoCells, slot.manualCells, slot.mode, slot.priority });
    slot.autoCells = MatrixGrid {};   // removed from every grid, still undoable
    EXPECT_FALSE (watch.expired());
    slot.undoHistory.clear();
    EXPECT_TRUE (watch.expired());
}

TEST (SampleRecords, SampleCopyIsDeepAndSwapExchangesSamples)
{
    auto original = makeImpulseSample (2, 1);
    original->invertPolarity = true;
    original->startOffset = 7;
    SampleLayer copy = *original;
    // Copying the sample itself, unlike copying a cell, duplicates the audio.
    EXPECT_NE (copy.audio.getReadPointer (0), original->audio.getReadPointer (0));
    EXPECT_EQ (copy.audio.getSample (0, impulseOffset (2, 1)), 1.0f);
    EXPECT_TRUE (copy.invertPolarity);
    EXPECT_EQ (copy.startOffset, 7);

    MatrixGrid grid = makeImpulseGrid ({ 1 }, 2);
    auto* first = cellAt (grid, 1, 0).sample.get();
    auto* second = cellAt (grid, 1, 1).sample.get();
    std::swap (cellAt (grid, 1, 0), cellAt (grid, 1, 1));
    EXPECT_EQ (cellAt (grid, 1, 0).sample.get(), second);
    EXPECT_EQ (cellAt (grid, 1, 1).sample.get(), first);
}

// The cells of one round-robin column lie together: layer 1 in column 1 is 1 + 12 = 13, layer 11
// in column 4 is 11 + 48 = 59. The order of the collected paths rests on this.
TEST (SampleRecords, CellIndexIsLayerPlusTwelveTimesRoundRobin)
{
    MatrixGrid grid;
    EXPECT_EQ (&cellAt (grid, 1, 1), &grid[13]);
    EXPECT_EQ (&cellAt (grid, 11, 4), &grid[59]);
}

TEST (LayerSetBuilder, SlotWithoutPlayableCellsHasNoSet)
{
    MatrixGrid disabledOnly = makeImpulseGrid ({ 3 }, 2);
    for (auto& cell : disabledOnly)
        cell.enabled = false;
    EXPECT_EQ (LayerSetBuilder::build (disabledOnly), nullptr);

    MatrixGrid missingOnly;
    cellAt (missingOnly, 0, 0) = makeCell (nullptr);
    cellAt (missingOnly, 0, 0).missing = true;
    EXPECT_EQ (LayerSetBuilder::build (missingOnly), nullptr);
    EXPECT_EQ (LayerSetBuilder::build (MatrixGrid {}), nullptr);

    // The other slots are unaffected.
    std::array<SlotState, 4> slots;
    slots[0].autoCells = disabledOnly;
    slots[2].autoCells = makeImpulseGrid ({ 5 }, 1);
    const auto sets = LayerSetBuilder::buildAll (slots.data());
    // A slot with nothing to play leaves a null at its own index, so the sets keep the slots'
    // numbering.
    EXPECT_EQ (sets[0], nullptr);
    EXPECT_EQ (sets[1], nullptr);
    ASSERT_NE (sets[2], nullptr);
    EXPECT_EQ (sets[2]->layers[5].samples.size(), 1u);
}

TEST (LayerSetBuilder, SkipsUnplayableCellsAndKeepsTheirColumns)
{
    MatrixGrid grid;
    cellAt (grid, 4, 1) = makeCell (makeImpulseSample (4, 1, 0.2f, 0.8f));
    cellAt (grid, 4, 3) = makeCell (makeImpulseSample (4, 3, 0.1f, 0.5f));
    cellAt (grid, 4, 0) = makeCell (nullptr);                               // missing
    cellAt (grid, 4, 2) = makeCell (makeImpulseSample (4, 2), false);      // disabled

    const auto set = LayerSetBuilder::build (grid);
    ASSERT_NE (set, nullptr);
    ASSERT_EQ (set->layers.size(), 12u);
    const auto& layer = set->layers[4];
    ASSERT_EQ (layer.samples.size(), 2u);
    // The samples are packed without gaps, and this list runs parallel to them: sample 1 came from
    // column 3.
    EXPECT_EQ (layer.roundRobinColumns, (std::vector<int> { 1, 3 }));
    EXPECT_FLOAT_EQ (layer.roundRobinGains[0], 1.0f);
    // 0.1 / 0.2, the sample's RMS over the loudest in its layer. The peaks would give 0.5 / 0.8 =
    // 0.625.
    EXPECT_FLOAT_EQ (layer.roundRobinGains[1], 0.5f);
    EXPECT_FLOAT_EQ (layer.averageRms, 0.15f);
    EXPECT_EQ (layer.samples[1].audio.getSample (0, impulseOffset (4, 3)), 1.0f);
    // Counts the playable samples of a layer; it is not the highest column in use, which is 3
    // here.
    EXPECT_EQ (set->maxRoundRobins, 2);
    EXPECT_FLOAT_EQ (set->normalisedRms[4], 1.0f);
    EXPECT_FLOAT_EQ (set->normalisedPeak[4], 1.0f);
    for (int l : { 0, 3, 5, 11 })
    {
        EXPECT_EQ (set->normalisedRms[(size_t) l], 0.0f);
        EXPECT_EQ (set->layers[(size_t) l].averageRms, 0.0f);
    }
}

TEST (LayerSetBuilder, NormalisesLevelsAcrossLayersAndSilentLayersFallBack)
{
    MatrixGrid grid;
    cellAt (grid, 0, 0) = makeCell (makeImpulseSample (0, 0, 0.05f, 0.25f));
    cellAt (grid, 6, 0) = makeCell (makeImpulseSample (6, 0, 0.2f, 1.0f));
    cellAt (grid, 9, 0) = makeCell (makeImpulseSample (9, 0, 0.0f, 0.0f));
    cellAt (grid, 9, 1) = makeCell (makeImpulseSample (9, 1, 0.0f, 0.0f));

    const auto set = LayerSetBuilder::build (grid);
    ASSERT_NE (set, nullptr);
    // Measured against layer 6, the loudest: 0.05 / 0.2 for the RMS, and 0.25 / 1.0 for the peak
    // below.
    EXPECT_FLOAT_EQ (set->normalisedRms[0], 0.25f);
    EXPECT_FLOAT_EQ (set->normalisedPeak[0], 0.25f);
    EXPECT_FLOAT_EQ (set->normalisedRms[6], 1.0f);
    // With no level to divide by, the gains stay at 1 instead of becoming 0 / 0.
    EXPECT_EQ (set->layers[9].roundRobinGains, (std::vector<float> { 1.0f, 1.0f }));
    EXPECT_EQ (set->normalisedRms[9], 0.0f);

    MatrixGrid silent;
    cellAt (silent, 2, 0) = makeCell (makeImpulseSample (2, 0, 0.0f, 0.0f));
    const auto silentSet = LayerSetBuilder::build (silent);
    // Silent samples still count as playable, so there is a set, with its levels at zero.
    ASSERT_NE (silentSet, nullptr);
    for (float level : silentSet->normalisedRms)
        EXPECT_EQ (level, 0.0f);
}

TEST (LayerSetBuilder, BuildsFromTheActiveGridAndCopiesTheAudio)
{
    SlotState slot;
    slot.autoCells = makeImpulseGrid ({ 1 }, 1);
    slot.manualCells = makeImpulseGrid ({ 8 }, 1);

    slot.mode = 1;
    auto set = LayerSetBuilder::build (LayerSetBuilder::activeGrid (slot));
    EXPECT_TRUE (set->layers[1].samples.empty());
    EXPECT_EQ (set->layers[8].samples.size(), 1u);

    // Editing the cell after the build leaves the built set as it was.
    cellAt (slot.manualCells, 8, 0).sample->audio.clear();
    // Clearing the audio would show through a shared buffer, and dropping the cell releases its
    // hold on the sample; the set must depend on neither.
    cellAt (slot.manualCells, 8, 0) = MatrixCell {};
    EXPECT_EQ (set->layers[8].samples[0].audio.getSample (0, impulseOffset (8, 0)), 1.0f);
}

TEST (LayerSetBuilder, LoadedPathsAreDistinctIgnoringCaseInIndexOrder)
{
    MatrixGrid grid;
    cellAt (grid, 3, 1) = makeCell (makeSample (1, 4, 0.1f, 0.1f, "/a/Kick.wav"));
    cellAt (grid, 2, 2) = makeCell (makeSample (1, 4, 0.1f, 0.1f, "/a/KICK.wav"));   // later index
    cellAt (grid, 5, 0) = makeCell (makeSample (1, 4, 0.1f, 0.1f, "/a/snare.wav"), false);
    cellAt (grid, 0, 0) = makeCell (nullptr);                                         // missing file
    cellAt (grid, 0, 0).path = "/a/gone.wav";

    // The indices are 5 for snare, 15 for Kick and 26 for KICK, so the spelling at 15 is kept,
    // whatever order the cells were filled in. A disabled cell still counts as loaded; one without
    // a sample does not, even if it has a path.
    EXPECT_EQ (LayerSetBuilder::collectLoadedPaths (grid), (juce::StringArray { "/a/snare.wav", "/a/Kick.wav" }));
    EXPECT_TRUE (LayerSetBuilder::collectLoadedPaths (MatrixGrid {}).isEmpty());
}
