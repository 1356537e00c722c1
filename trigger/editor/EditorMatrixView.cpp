/*
 * Each paint reads the active slot cell by cell into a paint state, adds the flash, hover and drag
 * members, and hands it to the painter. The velocity range is stored per slot as two floats and
 * projected onto the filled layers, giving the start and end layers that painting, hit tests and
 * auditions share. Display frames of started voices light cells through the same layers.
 */
#include "PluginEditor.h"
#include "view/EditorPalette.h"
#include "view/MatrixMapping.h"

// The sample matrix: cells of the active slot coloured by layer, missing and
// disabled marks, the velocity-range bar, flashes and drag outlines. The
// painter works from a copy of what it shows (view/MatrixPainter); this file
// gathers that copy and keeps the velocity-range layers and the hit flashes.

int NewProjectAudioProcessorEditor::getActiveSlotIndex() const noexcept
{
    // Clamped because the result indexes per-slot arrays and shifts the slot mask.
    return juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());
}

kestorpad::MatrixGridGeometry NewProjectAudioProcessorEditor::getMatrixGrid() const noexcept
{
    return kestorpad::getMatrixGridGeometry (matrixArea, getUiScale());
}

void NewProjectAudioProcessorEditor::paintSampleMatrix (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    const auto slot = getActiveSlotIndex();
    kestorpad::MatrixPaintState state;
    bool anyOccupied = false;

    for (int roundRobin = 0; roundRobin < kestorpad::matrixRoundRobinCount; ++roundRobin)
        for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
        {
            const auto cell = audioProcessor.getCell (slot, layer, roundRobin);
            auto& shown = state.cells[(size_t) (layer + kestorpad::matrixLayerCount * roundRobin)];
            shown = { cell.occupied, cell.missing, cell.enabled };
            anyOccupied = anyOccupied || cell.occupied;
        }

    // Has to run before the range is copied into the state below. With no occupied cell the
    // members keep their last values.
    if (anyOccupied)
        updateVelocityRangeLayers();

    state.flashes = cellFlash;
    state.muted = audioProcessor.isSlotMuted (slot);
    state.curve = juce::jlimit (-1.0f, 1.0f, velocityCurveValue->load());
    state.range = { velocityRangeStartLayer, velocityRangeEndLayer };
    state.rangeHover = velocityRangeOverlayAlpha;
    state.accent = kestorpad::EditorPalette::slotAccents[slot];
    state.fileDragOver = fileDragOverMatrix;
    state.cellDragActive = cellDragActive;
    state.cellDragLayer = cellDragTarget.layer;
    state.cellDragRoundRobin = cellDragTarget.roundRobin;
    state.cellDragCopy = cellDragCopy;
    state.altHeld = altOverMatrix;

    matrixPainter.paint (g, kestorpad::getMatrixGridGeometry (area, getUiScale()), state, getUiScale());
}

// Finds the half-open span from the first to the last layer with an occupied cell. Gaps count as
// inside: with layers 2 and 5 filled, first is 2 and end is 6. An empty slot gives 0, 0 and false.
bool NewProjectAudioProcessorEditor::getFilledLayerRange (int& first, int& end)
{
    first = 0;
    end = 0;
    const auto slot = getActiveSlotIndex();
    bool found = false;

    for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
        for (int roundRobin = 0; roundRobin < kestorpad::matrixRoundRobinCount; ++roundRobin)
            if (audioProcessor.getCell (slot, layer, roundRobin).occupied)
            {
                first = found ? first : layer;
                end = layer + 1;
                found = true;
                // One occupied cell settles the layer, so the other round robins need no look.
                break;
            }

    return found;
}

void NewProjectAudioProcessorEditor::updateVelocityRangeLayers()
{
    int first = 0, end = 0;

    if (! getFilledLayerRange (first, end))
    {
        // An empty slot gets the full width, so the layers never keep a span that belonged to
        // removed cells.
        velocityRangeStartLayer = 0;
        velocityRangeEndLayer = kestorpad::matrixLayerCount;
        return;
    }

    const auto slot = (size_t) getActiveSlotIndex();
    const auto layers = kestorpad::projectVelocityRange (first, end, audioProcessor.velocityRangeStart[slot].load(),
                                                         audioProcessor.velocityRangeEnd[slot].load());
    velocityRangeStartLayer = layers.start;
    velocityRangeEndLayer = layers.end;
}

// Returns true only if it lit a cell. It relies on the range layers as last computed and does not
// refresh them.
bool NewProjectAudioProcessorEditor::flashCellForFrame (const DisplayFrame& frame, int layerCount)
{
    if (! frame.voiceStarted)
        return false;

    const auto slot = getActiveSlotIndex();
    // Bit n stands for slot n: a mask of 5 names slots 0 and 2. A mask of 0 names none, and the
    // frame's common layer and round robin are used instead.
    const auto mask = (int) frame.slotMask;

    // A frame that names slots lights the active slot's cell only when that slot fired.
    if (mask != 0 && (mask & (1 << slot)) == 0)
        return false;

    const auto layer = mask != 0 ? (int) frame.slotLayers[slot] : (int) frame.layer;
    const auto roundRobin = mask != 0 ? (int) frame.slotRoundRobins[slot] : (int) frame.roundRobin;

    // Keeps the index into the flash array below within its round robins.
    if (roundRobin >= kestorpad::matrixRoundRobinCount)
        return false;

    const auto column = kestorpad::flashColumnForLayer (layer, layerCount, { velocityRangeStartLayer, velocityRangeEndLayer });
    cellFlash[(size_t) (column + kestorpad::matrixLayerCount * roundRobin)] = 1.0f;
    return true;
}
