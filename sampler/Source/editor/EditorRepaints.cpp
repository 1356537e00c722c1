/*
 * Asks for repaints by comparing what the painters would draw now with shownFace, the snapshot
 * taken at the previous call. repaintChangedAreas() builds the new snapshot through drawnFace(),
 * whose parts read the processor, the sliders and the editor's animation state, and compares it
 * part by part. The take grid goes through repaintTakeGridChanges(), which narrows the work to
 * single cells when the frame is unchanged. A value that a painter reads must also be in the
 * snapshot, or a change to it asks for no repaint here.
 */
#include "PluginEditor.h"
#include "EditorPaintExtents.h"
#include "PluginProcessor.h"

// The tick's repaints: each area of the face is reduced to what its painter
// reads and repainted only when that differs from what it was last repainted
// with. An open editor with nothing changing asks for no paint at all.

using Editor = TovaruautosamplerAudioProcessorEditor;
using Processor = TovaruautosamplerAudioProcessor;
namespace drawn = zolvadeck::drawn;
namespace layout = zolvadeck::layout;

void Editor::repaintChangedAreas (double now)
{
    auto face = drawnFace (now);
    auto& shown = shownFace;

    if (face.learnPanel != shown.learnPanel)
        repaintLogical (learnPanelBounds.toFloat());
    if (face.valueBoxes != shown.valueBoxes)
        repaintLogical (layout::valueBoxesExtent());
    // A repaint of the strip stands in for the meter's, so the meter asks for its own area only
    // when its levels alone have moved.
    if (face.slotStrip != shown.slotStrip)
        repaintLogical (layout::slotStripExtent());
    else if (face.meter != shown.meter)
        repaintLogical (layout::slotMeterExtent());
    repaintTakeGridChanges (face.takeGrid);

    // Stored last, because repaintTakeGridChanges() above still compares against the old grid in
    // shownFace.
    shown = std::move (face);
}

void Editor::repaintTakeGridChanges (const drawn::TakeGrid& grid)
{
    const auto& shown = shownFace.takeGrid;
    // A changed frame repaints the whole grid, so the cells and the pulse need no comparison of
    // their own.
    if (! grid.sameFrame (shown))
    {
        repaintLogical (layout::takeGridExtent (matrixBounds));
        return;
    }

    const auto geometry = layout::takeGridGeometry (matrixBounds.toFloat());
    const auto changed = grid.changedCells (shown);
    // Cells are stored row by row, twelve to a row: index 27 is column 3, row 2.
    for (int index = 0; index < drawn::cellCount; ++index)
        if (changed[(size_t) index])
            repaintLogical (layout::takeCellExtent (geometry, index % 12, index / 12));

    if (grid.samePulse (shown))
        return;
    // The pulse breathes, or leaves one cell for another.
    if (shown.hasPulse())
        repaintLogical (layout::nextCellPulseExtent (geometry, shown.pulseColumn, shown.pulseRow));
    // The old place was repainted above, which also wipes a pulse that has gone. The new place is
    // added only when it is another cell, so a pulse that just changes phase repaints one area,
    // and one moving from column 3 to 4 repaints two.
    if (grid.hasPulse() && (grid.pulseColumn != shown.pulseColumn || grid.pulseRow != shown.pulseRow))
        repaintLogical (layout::nextCellPulseExtent (geometry, grid.pulseColumn, grid.pulseRow));
}

drawn::Face Editor::drawnFace (double now) const
{
    return { drawnLearnPanel(), drawnValueBoxes(), drawnSlotStrip(), drawnMeter(), drawnTakeGrid (now) };
}

drawn::ValueBoxes Editor::drawnValueBoxes() const
{
    drawn::ValueBoxes boxes;
    // Cut to whole numbers: a slider going from 5.2 to 5.7 stays 5 here and repaints nothing.
    boxes.values = { (int) velocitySlider.getValue(), (int) roundRobinSlider.getValue(),
                     (int) retriggerSlider.getValue() };
    boxes.hovered = { velocityBoxHovered, roundRobinBoxHovered, retriggerBoxHovered };
    return boxes;
}

drawn::SlotStrip Editor::drawnSlotStrip() const
{
    drawn::SlotStrip strip;
    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        const auto info = audioProcessor.getSlotInfo (slot);
        auto& card = strip.cards[(size_t) slot];
        card.hasInput = info.hasInput;
        card.active = info.active;
        card.stereo = info.stereo;
        card.isLead = info.isLead;
        card.solo = info.solo;
        card.muted = info.muted;
        card.outputGainDb = info.outputGainDb;
        card.name = info.name;
        card.selectAmount = slotSelectAmount[(size_t) slot];
    }
    strip.selected = juce::jlimit (0, 4, selectedSlot);
    strip.renaming = renamingSlot;
    // The gain bars are drawn dimmed while there are no takes, so the first take has to change the
    // strip even when no card's own values did.
    strip.anyTakes = audioProcessor.hasAnyTakes();
    return strip;
}

drawn::Meter Editor::drawnMeter() const
{
    // Only the selected slot's meter is drawn, so levels moving on the other slots leave this
    // value alone.
    const auto& meter = meters[(size_t) juce::jlimit (0, 4, selectedSlot)];
    return { meter.levelDb, meter.peakDb };
}

drawn::TakeGrid Editor::drawnTakeGrid (double now) const
{
    drawn::TakeGrid grid;
    grid.columns = audioProcessor.columns.load();
    grid.rows = audioProcessor.rows.load();
    for (int slot = 0; slot < Processor::numSlots && ! grid.anyInput; ++slot)
        grid.anyInput = audioProcessor.getSlotInfo (slot).hasInput;
    if (! grid.anyInput)
        return grid;   // the empty pattern shows the grid size only

    grid.current = juce::jlimit (0, 4, selectedSlot);
    grid.previous = juce::jlimit (0, 4, previousSlot);
    const auto current = audioProcessor.getSlotInfo (grid.current), previous = audioProcessor.getSlotInfo (grid.previous);
    const auto anyTakes = audioProcessor.hasAnyTakes();
    grid.currentActive = current.active;
    grid.previousActive = previous.active;
    // Held at 0 dB while there are no takes, so turning a gain then does not change the grid's
    // snapshot.
    grid.currentGainDb = anyTakes ? current.outputGainDb : 0.0f;
    grid.previousGainDb = anyTakes ? previous.outputGainDb : 0.0f;
    grid.switching = slotSwitchProgress < 1.0f && grid.previous != grid.current;
    // Left at 0 outside a switch, since a running time would make each snapshot differ from the
    // one before.
    grid.switchElapsedMs = grid.switching ? now - slotSwitchStartMs : 0.0;

    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 12; ++column)
        {
            auto& cell = grid.cells[(size_t) (row * 12 + column)];
            const auto info = audioProcessor.getCellInfo (grid.current, column, row);
            cell.hasAudio = info.hasAudio;
            cell.peak = info.peak;
            if (grid.switching)
            {
                const auto before = audioProcessor.getCellInfo (grid.previous, column, row);
                cell.previousHasAudio = before.hasAudio;
                cell.previousPeak = before.peak;
            }
            cell.flash = cellFlash[(size_t) (row * 12 + column)];
        }

    grid.listening = audioProcessor.armed.load();
    // The pulse needs an armed processor, readiness for a hit, an active slot and a next cell
    // inside the current grid. With 8 columns, a next column of 8 is outside and the pulse fields
    // keep their defaults.
    if (grid.listening && statusReadyForHit && current.active && nextCellColumn >= 0 && nextCellColumn < grid.columns
        && nextCellRow >= 0 && nextCellRow < grid.rows)
    {
        grid.pulseColumn = nextCellColumn;
        grid.pulseRow = nextCellRow;
        grid.pulsePhase = zolvadeck::nextCellPulsePhase (now);
    }
    return grid;
}
