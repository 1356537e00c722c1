/*
 * Drives the editor's mouse handlers with synthetic presses, drags and releases, then reads the
 * outcome from the processor: cells, undo entries, the preview request and the velocity range.
 * Each test loads its hits before it opens the editor, because open() registers the listener that
 * counts the marks, so that first load is not counted. The tests that loop over cases reset the
 * slot, the flashes or the request for each row, so rows do not depend on each other. Flashes are
 * read from cellFlash, a flat array indexed by layer + 12 * round robin.
 */
#include "MatrixFixture.h"

// Editing the matrix with the pointer, on a slot loaded from real files: the
// press, drag and release handling, what each edit does to the slot, and that
// each edit tells the host exactly once that the project changed.

using namespace EditorTest;

namespace
{
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
} // namespace

TEST_F (MatrixFixture, PressesAuditionPlayableCellsAndDragsAuditionEachCellOnce)
{
    loadHits ("audition", 3);   // layers 0, 1 and 2 of the first round robin
    auto& e = open();
    auto& request = processor.previewCellRequest;
    ASSERT_TRUE (cell (1, 0).occupied);

    // A press leaves its result in the processor's preview request: the pending flag and the layer
    // to play. The cell's flash goes to full at the same time, and since auditioning is no edit,
    // the host hears nothing.
    click (cellCentre (1, 0));
    EXPECT_TRUE (request.pending.load());
    EXPECT_EQ (request.layer.load(), 1);
    EXPECT_EQ (e.cellFlash[1], 1.0f);
    EXPECT_EQ (marks.stateChanges, 0);

    // Dragging: once per cell while the pointer stays on it, again after leaving through a gap.
    const auto gap = cellBounds (1, 0).getTopRight().translated (1.0f, 4.0f).toInt().toFloat();
    struct Step { juce::Point<float> at; bool auditions; };
    // The second step moves one pixel inside the same cell and must stay silent. The gap step
    // makes the editor forget the last cell, and layer 5 is empty with only three hits loaded.
    const Step steps[] = { { cellCentre (2, 0), true }, { cellCentre (2, 0).translated (1, 0), false },
                           { gap, false }, { cellCentre (1, 0), true }, { cellCentre (5, 0), false } };

    request.cancel();
    press (cellCentre (0, 0));
    for (const auto& step : steps)
    {
        // Clears the flag left by the previous step, so that pending speaks for this drag alone.
        request.cancel();
        dragTo (step.at);
        EXPECT_EQ (request.pending.load(), step.auditions) << step.at.toString();
    }
    release (cellCentre (5, 0));

    // Out of the velocity range or in a muted slot nothing sounds.
    processor.setSlotVelocityRange (0, 0.0f, 1.0f / 3.0f);
    // The range is a fraction of the filled layers: with three of them an end of 1/3 leaves only
    // layer 0, so layer 2 is out of range.
    request.cancel();
    click (cellCentre (2, 0));
    EXPECT_FALSE (request.pending.load());
    processor.setSlotVelocityRange (0, 0.0f, 1.0f);
    processor.slotMuted[0] = true;
    click (cellCentre (1, 0));
    EXPECT_FALSE (request.pending.load());
    EXPECT_EQ (marks.stateChanges, 0);
}

TEST_F (MatrixFixture, AltClickClearsTheCellInManualMappingAndOtherwiseTheSlot)
{
    struct Case
    {
        const char* what;
        int mode;
        bool muted;
        int layer, roundRobin;   // -1: the matrix background left of the grid
        int occupiedAfter;
    };
    // Three hits are loaded for each row, so 0 left means the whole slot was cleared, 2 means one
    // cell was, and 3 means nothing happened. In a muted slot Alt on a cell is ignored, while Alt
    // on the background still clears.
    const Case cases[] = {
        { "automatic, occupied cell", 0, false, 1, 0, 0 },
        { "manual, occupied cell", 1, false, 1, 0, 2 },
        { "manual, empty cell", 1, false, 7, 3, 0 },
        { "muted slot, occupied cell", 0, true, 1, 0, 3 },
        { "muted slot, background", 0, true, -1, -1, 0 },
    };

    const auto files = loadHits ("alt-clear", 3);
    auto& e = open();

    for (const auto& c : cases)
    {
        reloadSlot (files, c.mode);
        processor.slotMuted[0] = c.muted;
        // The baselines come after reloadSlot, because its own clearing and loading also edit the
        // slot and would otherwise be counted.
        const auto undoBefore = undoEntries();
        const auto marksBefore = marks.stateChanges;

        const auto at = c.layer >= 0 ? cellCentre (c.layer, c.roundRobin)
                                     : juce::Point<float> (2.0f, (float) e.matrixArea.getCentreY());
        click (at, alt);

        EXPECT_EQ (occupiedCount(), c.occupiedAfter) << c.what;
        const auto changed = c.occupiedAfter != 3;
        EXPECT_EQ (undoEntries(), undoBefore + (changed ? 1u : 0u)) << c.what;
        EXPECT_EQ (marks.stateChanges - marksBefore, changed ? 1 : 0) << c.what;
    }

    // Without Alt the background does nothing.
    processor.slotMuted[0] = false;
    const auto undoBefore = undoEntries();
    click ({ 2.0f, (float) e.matrixArea.getCentreY() });
    EXPECT_EQ (undoEntries(), undoBefore);
}

TEST_F (MatrixFixture, DoubleClickSwitchesACellOffAndOnInManualMappingOnly)
{
    loadHits ("enable", 2);
    auto& e = open();
    auto& request = processor.previewCellRequest;

    // Automatic mapping: a double click only auditions.
    click (cellCentre (1, 0));
    // Drops the first click's request, so that a pending one below can only come from the second
    // press.
    request.cancel();
    click (cellCentre (1, 0), 0, 2);
    EXPECT_TRUE (cell (1, 0).enabled);
    EXPECT_TRUE (request.pending.load());
    EXPECT_EQ (marks.stateChanges, 0);

    processor.setSlotMode (0, 1);
    // Taken after the mode switch, so that only the double click counts in the undo entries and
    // marks below.
    const auto undoBefore = undoEntries();
    marks.stateChanges = 0;
    e.cellFlash.fill (0.0f);

    // A double click reaches the editor as two presses, the second with a click count of 2. Only
    // that second one may edit: together they make one undo entry and one mark, and no cell drag
    // is left active.
    click (cellCentre (1, 0));
    click (cellCentre (1, 0), 0, 2);
    EXPECT_FALSE (cell (1, 0).enabled);
    EXPECT_EQ (undoEntries(), undoBefore + 1);
    EXPECT_EQ (marks.stateChanges, 1);
    EXPECT_FALSE (e.cellDragActive);

    // The disabled cell is not played, and the next double click switches it on again.
    request.cancel();
    click (cellCentre (1, 0));
    EXPECT_FALSE (request.pending.load());
    click (cellCentre (1, 0), 0, 2);
    EXPECT_TRUE (cell (1, 0).enabled);
    EXPECT_EQ (marks.stateChanges, 2);

    // A double click on an empty cell auditions nothing and changes nothing.
    click (cellCentre (9, 4), 0, 2);
    EXPECT_EQ (marks.stateChanges, 2);
}

TEST_F (MatrixFixture, CellDragsMoveSwapOrCopyAndChangeNothingOffTarget)
{
    struct Case
    {
        const char* what;
        int toLayer, toRoundRobin;          // -1: released right of the grid
        int pressModifiers, releaseModifiers;
        juce::String sourceAfter, targetAfter;   // file names, "" for empty
    };
    // Only hit00 in cell (0, 0) and hit01 in cell (1, 0) exist at the start of a row, and each
    // drag starts at hit00. Ctrl at the release is enough for a copy, and a copy onto an occupied
    // cell replaces it instead of swapping.
    const Case cases[] = {
        { "onto an empty cell: move", 6, 2, 0, 0, "", "hit00.wav" },
        { "onto an occupied cell: swap", 1, 0, 0, 0, "hit01.wav", "hit00.wav" },
        { "with Ctrl at the press: copy", 6, 2, ctrl, ctrl, "hit00.wav", "hit00.wav" },
        { "with Ctrl only at the release: copy", 1, 0, 0, ctrl, "hit00.wav", "hit00.wav" },
        { "onto its own cell", 0, 0, 0, 0, "hit00.wav", "hit00.wav" },
        { "outside every cell", -1, -1, 0, 0, "hit00.wav", "" },
    };

    const auto files = loadHits ("drag", 2);
    auto& e = open();

    const auto nameAt = [this] (int layer, int roundRobin)
    {
        const auto c = cell (layer, roundRobin);
        return c.occupied ? juce::File (c.path).getFileName() : juce::String();
    };

    for (const auto& c : cases)
    {
        // Mode 1 is manual mapping, where a drag carries the cell; in automatic mapping a drag
        // auditions instead. The reload also undoes what the previous row moved.
        reloadSlot (files, 1);
        e.cellFlash.fill (0.0f);
        const auto marksBefore = marks.stateChanges;
        const auto at = c.toLayer >= 0 ? cellCentre (c.toLayer, c.toRoundRobin)
                                       : juce::Point<float> ((float) e.matrixArea.getRight() - 5.0f, cellCentre (0, 0).y);

        press (cellCentre (0, 0), c.pressModifiers);
        ASSERT_TRUE (e.cellDragActive) << c.what;
        dragTo (at, c.pressModifiers);
        release (at, c.releaseModifiers);

        EXPECT_FALSE (e.cellDragActive) << c.what;
        EXPECT_EQ (nameAt (0, 0), c.sourceAfter) << c.what;
        if (c.toLayer >= 0)
        {
            EXPECT_EQ (nameAt (c.toLayer, c.toRoundRobin), c.targetAfter) << c.what;
        }

        // A drop on the cell's own place or outside the grid is no edit, so it must not mark the
        // project.
        const auto changed = c.toLayer >= 0 && ! (c.toLayer == 0 && c.toRoundRobin == 0);
        EXPECT_EQ (marks.stateChanges - marksBefore, changed ? 1 : 0) << c.what;
        if (changed)
        {
            // The target's flash is found by its flat index, for example 6 + 12 * 2 = 30 for layer
            // 6, round robin 2.
            EXPECT_EQ (e.cellFlash[(size_t) (c.toLayer + 12 * c.toRoundRobin)], 1.0f) << c.what;
        }
    }

    // The target follows the pointer while dragging; a copy shows as such.
    press (cellCentre (0, 0));
    dragTo (cellCentre (4, 3), ctrl);
    EXPECT_EQ (e.cellDragTarget, (NewProjectAudioProcessorEditor::CellAddress { 4, 3 }));
    EXPECT_TRUE (e.cellDragCopy);
    dragTo ({ (float) e.matrixArea.getRight() - 5.0f, cellCentre (0, 0).y });
    // Off the grid the target keeps the last cell the pointer was over, while the copy flag
    // follows the modifiers of each drag event.
    EXPECT_EQ (e.cellDragTarget, (NewProjectAudioProcessorEditor::CellAddress { 4, 3 }));
    EXPECT_FALSE (e.cellDragCopy);
    release ({ (float) e.matrixArea.getRight() - 5.0f, cellCentre (0, 0).y });
}

TEST_F (MatrixFixture, RangeBarEndsSnapToLayerBoundariesAndTheReleaseMarksTheProject)
{
    loadHits ("range", 4);   // layers 0..3
    auto& e = open();
    const auto grid = e.getMatrixGrid();
    const auto barY = (float) juce::roundToInt (grid.y) - 0.5f;
    // Boundary k is the left edge of layer k. With four filled layers it stands for the velocity k
    // / 4.
    const auto boundary = [this] (int k) { return cellBounds (k, 0).getX(); };
    const auto startBefore = processor.apvts.getRawParameterValue ("velocityRangeStart")->load();

    // The start end, pressed at layer 0's edge and dropped nearest to boundary 2.
    press ({ boundary (0) + 1.0f, barY });
    EXPECT_TRUE (e.draggingVelocityRangeStart);
    dragTo ({ boundary (2) + 3.0f, barY });
    // Three pixels past boundary 2 snaps back to 2 / 4 = 0.5. The slot follows during the drag,
    // but the host is told only at the release.
    EXPECT_FLOAT_EQ (processor.velocityRangeStart[0].load(), 0.5f);
    EXPECT_EQ (marks.stateChanges, 0);
    release ({ boundary (2) + 3.0f, barY });
    EXPECT_FALSE (e.draggingVelocityRangeStart);
    EXPECT_EQ (marks.stateChanges, 1);

    // The end end cannot pass the start: one layer stays.
    press ({ boundary (4) - 1.0f, barY });
    EXPECT_TRUE (e.draggingVelocityRangeEnd);
    dragTo ({ boundary (0), barY });
    release ({ boundary (0), barY });
    EXPECT_FLOAT_EQ (processor.velocityRangeStart[0].load(), 0.5f);
    // The end is dragged to boundary 0 but stops one layer above the start: 2 / 4 + 1 / 4 = 0.75.
    EXPECT_FLOAT_EQ (processor.velocityRangeEnd[0].load(), 0.75f);
    // Turns the velocities back into layer boundaries: 0.5 * 4 = 2 and 0.75 * 4 = 3. The end is
    // exclusive, so only layer 2 remains in range.
    e.updateVelocityRangeLayers();
    EXPECT_EQ (e.velocityRangeStartLayer, 2);
    EXPECT_EQ (e.velocityRangeEndLayer, 3);
    EXPECT_EQ (marks.stateChanges, 2);

    // A press that moves nothing marks nothing; no drag is a parameter gesture.
    click ({ boundary (3) - 1.0f, barY });
    EXPECT_EQ (marks.stateChanges, 2);
    EXPECT_EQ (marks.gestures, 0);
    // The drags write the slot's own range and leave the parameter of the same name untouched.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("velocityRangeStart")->load(), startBefore);
}

TEST_F (MatrixFixture, DetectedHitsFlashTheirCellInsideTheRangeOfTheActiveSlot)
{
    loadHits ("flash", 12);
    processor.setSlotVelocityRange (0, 3.0f / 12.0f, 8.0f / 12.0f);   // layers 3..7
    auto& e = open();

    struct Case { const char* what; uint8_t mask, layer, roundRobin; int litIndex; };
    // Slot 1, bit 0 of the mask, is active. Layers outside the range light its nearest layer: 1
    // becomes 3, and 11 becomes 7, which in round robin 4 gives 7 + 48 = 55. A litIndex of -1
    // matches no cell, so all 60 must stay dark.
    const Case cases[] = {
        { "no slot mask: the frame's own layer", 0, 5, 1, 5 + 12 },
        { "slot 1 fired", 0b0001, 6, 2, 6 + 24 },
        { "only slot 2 fired", 0b0010, 6, 2, -1 },
        { "below the range", 0b0001, 1, 0, 3 },
        { "above the range", 0b0001, 11, 4, 7 + 48 },
        { "a round robin beyond the grid", 0b0001, 4, 5, -1 },
    };

    for (const auto& c : cases)
    {
        e.cellFlash.fill (0.0f);
        DisplayFrame frame;
        frame.voiceStarted = frame.hitFired = true;
        frame.slotMask = c.mask;
        frame.layer = frame.slotLayers[0] = frame.slotLayers[1] = c.layer;
        frame.roundRobin = frame.slotRoundRobins[0] = frame.slotRoundRobins[1] = c.roundRobin;
        // The frame waits in the ring until the tick lets the editor read it.
        processor.displayRing.push (frame);
        tick();

        for (size_t i = 0; i < 60; ++i)
            EXPECT_EQ (e.cellFlash[i] > 0.9f, (int) i == c.litIndex) << c.what << ", cell " << i;
    }

    // A flash fades out over 20 ticks.
    e.cellFlash.fill (0.0f);
    e.cellFlash[5] = 1.0f;
    // Steps of 0.05 leave 0.05 after 19 ticks and nothing after 20; the limits allow for float
    // rounding.
    tick (19);
    EXPECT_GT (e.cellFlash[5], 0.04f);
    tick();
    EXPECT_LE (e.cellFlash[5], 0.001f);
}
