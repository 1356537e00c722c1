/*
 * Turns presses, drags and releases into previews, cell edits and velocity-range changes. A press
 * picks one owner and records it in a drag flag; later drag events follow that flag, and the
 * release finishes the gesture and clears it. The last auditioned cell is remembered between
 * events so that a drag does not retrigger the cell it rests on. Edits that flash cells need the
 * paths captured before the change and compared after it.
 */
#include "PluginEditor.h"
#include "SlotGrids.h"
#include "view/MatrixMapping.h"

// Pointer handling over the editor's own areas. A press goes to the first of:
// the open overlays, the logo, the indicator strip, the velocity-curve panel,
// the velocity-range bar, a matrix cell, the matrix background. On the matrix
// a press auditions a cell; Alt clears the cell (manual mapping) or the slot;
// a double click relinks a missing cell or, in manual mapping, switches a cell
// on or off; a drag in manual mapping moves, swaps or (Ctrl) copies a cell.
// Edits of the slot's grid flash the cells whose file changed.

namespace
{
using CellAddress = NewProjectAudioProcessorEditor::CellAddress;

// Cuts the fraction off towards zero, so 12.9 becomes 12 and the hit tests work on whole
// coordinates.
juce::Point<int> truncated (const juce::MouseEvent& event) noexcept
{
    return event.position.toInt();
}
} // namespace

//==============================================================================
void NewProjectAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto point = truncated (event);

    if (pressOverlays (point))
        return;

    if (const auto item = getIndicatorAt (event.position); item != IndicatorCell::none)
    {
        indicatorPressed (item, event);
        repaint (indicatorStripArea);
        return;
    }

    if (velocityCurveArea.contains (point))
    {
        velocityCurvePressed (event);
        return;
    }

    // Tested before the cells because the bar lies inside the matrix area too; a press it claims
    // never auditions a cell.
    if (bool nearStart = false; hitTestVelocityRange (point, nearStart))
    {
        const auto slot = (size_t) getActiveSlotIndex();
        // Exactly one of the two flags is set, and it decides which end follows the pointer until
        // the release.
        draggingVelocityRangeStart = nearStart;
        draggingVelocityRangeEnd = ! nearStart;
        // Saved before the handle is moved below: the press alone can already change the range,
        // and the release compares against these values to decide whether to tell the host.
        velocityRangeAtPress = { audioProcessor.velocityRangeStart[slot].load(), audioProcessor.velocityRangeEnd[slot].load() };
        dragVelocityRangeHandle (point);
        repaint (matrixArea);
        return;
    }

    if (int layer = -1, roundRobin = -1; getMatrixCellAt (point, layer, roundRobin))
    {
        pressMatrixCell (event, point, layer, roundRobin);
        return;
    }

    // Between and around the cells only Alt does something: it clears the slot, muted or not.
    if (matrixArea.contains (point) && event.mods.isAltDown())
        clearFromAltClick (getActiveSlotIndex(), -1, -1, false, false);
}

// Returns true when the press is used up and nothing beneath may react to it. The checks run in
// order, so an open LINK list takes the press before the browser or the about overlay sees it.
bool NewProjectAudioProcessorEditor::pressOverlays (juce::Point<int> point)
{
    // Committing the name does not use up the press: it goes on through the checks below and may
    // still reach a control or a cell.
    if (instanceNameEditing && ! nameIndicatorArea.contains (point) && ! instanceNameEditor.getBounds().contains (point))
        commitInstanceName();

    if (instanceLinkListVisible)
    {
        if (linkButton.getBounds().contains (point) || instanceLinkListArea.contains (point))
            return true;

        // A press outside the list only closes it; it is swallowed so that it does not also hit
        // the matrix underneath.
        hideInstanceLinkList();
        return true;
    }

    if (uiScaleCalloutOpen)
        return true;

    if (sampleBrowserVisible)
    {
        if (! sampleBrowserArea.contains (point))
        {
            cancelSampleBrowser();
            // The main controls come back only if the browser really closed and the about overlay
            // is not covering them.
            if (! aboutVisible && ! sampleBrowserVisible)
                setMainControlsVisible (true);
            repaint (overlayArea);
        }
        return true;
    }

    // Any press hides the about overlay; a press on the logo opens it.
    return closeAboutOverlay() || openAboutOverlayAt (point);
}

// The order of the checks sets the precedence: mute, Alt, relinking, switching on or off, then
// audition and drag. Each of the first four returns, so one press has one effect.
void NewProjectAudioProcessorEditor::pressMatrixCell (const juce::MouseEvent& event, juce::Point<int> point,
                                                      int layer, int roundRobin)
{
    const auto slot = getActiveSlotIndex();

    // Comes before the Alt check, so Alt on a cell of a muted slot clears nothing.
    if (audioProcessor.isSlotMuted (slot))
    {
        lastAuditionedCell = {};
        cellDragActive = false;
        return;
    }

    const auto manual = audioProcessor.getSlotMode (slot) == 1;
    const auto cell = audioProcessor.getCell (slot, layer, roundRobin);
    const auto doubleClick = event.getNumberOfClicks() >= 2;

    if (event.mods.isAltDown())
    {
        clearFromAltClick (slot, layer, roundRobin, manual, cell.occupied);
        return;
    }

    // Checked before the on/off switch, so a double click on a missing cell in manual mapping
    // relinks it and leaves its enabled state alone.
    if (doubleClick && cell.occupied && cell.missing)
    {
        locateMissingSample (slot, layer, roundRobin);
        return;
    }

    if (doubleClick && manual && cell.occupied)
    {
        toggleCellEnabled (slot, layer, roundRobin);
        return;
    }

    // Forced, so the press plays the cell even if it is still remembered as the last one
    // auditioned.
    auditionMatrixCellAt (point, true);

    if (manual && cell.occupied)
    {
        cellDragActive = true;
        // Target and source start out equal; a release without leaving the cell therefore moves
        // nothing.
        cellDragSource = cellDragTarget = { layer, roundRobin };
        cellDragCopy = event.mods.isCtrlDown();
    }
}

// A press outside the cells arrives with layer and round robin at -1 but with both flags false, so
// these values never reach clearCell. Alt on an empty cell in manual mapping clears the whole slot
// as well.
void NewProjectAudioProcessorEditor::clearFromAltClick (int slot, int layer, int roundRobin, bool manualMode, bool occupied)
{
    // In manual mapping Alt clears the one occupied cell; otherwise the whole active grid.
    const auto changed = manualMode && occupied ? audioProcessor.clearCell (slot, layer, roundRobin)
                                                : audioProcessor.clearSlot (slot);
    if (! changed)
        return;

    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);
}

// Changes the grid directly under the matrix mutex, unlike the clearing and moving edits, so it
// also has to store the undo step, finish the slot change and notify the host itself.
void NewProjectAudioProcessorEditor::toggleCellEnabled (int slot, int layer, int roundRobin)
{
    bool toggled = false;
    {
        const std::lock_guard<std::mutex> lock (audioProcessor.matrixMutex);
        auto& state = audioProcessor.slots[(size_t) slot];
        auto& cell = kestorpad::SlotGrids::cellAt (state.manualCells, layer, roundRobin);

        // Mode and occupancy are checked again under the lock, because the caller read them in
        // separate calls earlier and the slot may have changed since.
        if (state.mode == 1 && cell.occupied)
        {
            // The snapshot has to come before the flip, or undo would bring back the state just
            // made.
            state.pushUndoSnapshot();
            cell.enabled = ! cell.enabled;
            toggled = true;
        }
    }

    if (! toggled)
        return;

    // Runs after the lock is released: the mutex is not recursive, and updateMatrixButtons below
    // takes it again.
    audioProcessor.finishSlotChange();
    audioProcessor.notifyHostOfStateChange();
    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);
}

//==============================================================================
void NewProjectAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto point = truncated (event);

    // The filter, curve and range drags return early, so a pointer that wanders over the cells
    // during one of them neither plays nor moves anything.
    if (filterDragKind != 0)
    {
        filterIndicatorDragged (event);
        return;
    }

    if (velocityCurveDragActive && ! velocityCurveArea.isEmpty())
    {
        velocityCurveDragged (event);
        return;
    }

    if (draggingVelocityRangeStart || draggingVelocityRangeEnd)
    {
        dragVelocityRangeHandle (point);
        repaint (matrixArea);
        return;
    }

    // Without a cell drag, a held left button plays cells as the pointer enters them. This happens
    // in automatic mapping, or in manual mapping when the press landed on an empty cell.
    if (! cellDragActive)
    {
        if (event.mods.isLeftButtonDown())
            auditionMatrixCellAt (point, false);
        return;
    }

    // Outside the cells the last target stays.
    if (int layer = -1, roundRobin = -1; getMatrixCellAt (point, layer, roundRobin))
        cellDragTarget = { layer, roundRobin };

    // Read again on every move, so pressing or releasing Ctrl during the drag switches between
    // copying and moving.
    cellDragCopy = event.mods.isCtrlDown();
    repaint (matrixArea);
}

void NewProjectAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    // Each kind of drag is tested separately rather than as alternatives, so no flag that is still
    // set survives the release.
    if (filterDragKind != 0)
        filterIndicatorReleased();

    if (velocityCurveDragActive)
        velocityCurveReleased();

    if (draggingVelocityRangeStart || draggingVelocityRangeEnd)
        releaseVelocityRange();

    if (cellDragActive)
        releaseCellDrag (event, truncated (event));

    // Forgotten on every release, so the next press or drag can play the same cell again.
    lastAuditionedCell = {};
}

void NewProjectAudioProcessorEditor::releaseVelocityRange()
{
    draggingVelocityRangeStart = false;
    draggingVelocityRangeEnd = false;
    repaint (matrixArea);

    // The range is saved with the project but is no parameter: the host hears of
    // a finished drag that moved it as a state change, never as a gesture.
    const auto slot = (size_t) getActiveSlotIndex();
    const std::pair<float, float> range { audioProcessor.velocityRangeStart[slot].load(), audioProcessor.velocityRangeEnd[slot].load() };
    // A press that moved nothing, or a drag that ended on the starting values, compares equal and
    // is not reported.
    if (range != velocityRangeAtPress)
        audioProcessor.notifyHostOfStateChange();
}

// Uses the cell under the pointer at release, not the last highlighted target: letting go outside
// the cells cancels the drag, although the target from the last move was still kept.
void NewProjectAudioProcessorEditor::releaseCellDrag (const juce::MouseEvent& event, juce::Point<int> point)
{
    // Ctrl counts if it was held at the last drag event or is held now, so letting go of it just
    // before the button still copies.
    const auto copy = cellDragCopy || event.mods.isCtrlDown();

    if (int layer = -1, roundRobin = -1; getMatrixCellAt (point, layer, roundRobin) && CellAddress { layer, roundRobin } != cellDragSource)
    {
        const auto slot = getActiveSlotIndex();
        // Has to be taken before moveCell, as the flashes come from comparing these paths with the
        // new ones.
        const auto before = captureCellPaths (slot);

        if (audioProcessor.moveCell (slot, cellDragSource.layer, cellDragSource.roundRobin, layer, roundRobin, copy))
        {
            flashChangedCells (before, slot);
            updateMatrixButtons();
            repaint (waveIndicatorArea);
        }
    }

    // Reached whether the move succeeded, was refused or had no target, so no drag outlives its
    // release.
    resetCellDrag();
    repaint (matrixArea);
}

void NewProjectAudioProcessorEditor::resetCellDrag() noexcept
{
    cellDragActive = false;
    cellDragSource = {};
    cellDragTarget = {};
    cellDragCopy = false;
}

//==============================================================================
bool NewProjectAudioProcessorEditor::getMatrixCellAt (juce::Point<int> point, int& layer, int& roundRobin)
{
    return kestorpad::findMatrixCellAt (getMatrixGrid(), matrixArea, point, layer, roundRobin);
}

// Fails when the slot has no occupied cell, since the bar spans only the filled layers. It tests
// against the layer members as last computed and does not refresh them.
bool NewProjectAudioProcessorEditor::hitTestVelocityRange (juce::Point<int> point, bool& nearStart)
{
    nearStart = false;
    int first = 0, end = 0;

    if (! matrixArea.contains (point) || ! getFilledLayerRange (first, end))
        return false;

    return kestorpad::hitTestVelocityRangeBar (getMatrixGrid(), matrixArea, getUiScale(), first, end,
                                               { velocityRangeStartLayer, velocityRangeEndLayer }, point.toFloat(), nearStart);
}

void NewProjectAudioProcessorEditor::dragVelocityRangeHandle (juce::Point<int> point)
{
    int first = 0, end = 0;
    if (! getFilledLayerRange (first, end))
        return;

    // Refreshes the layers from the stored range first, because the new position is worked out
    // from the current ends. Only the processor's range is written here; the next paint derives
    // the layers again.
    updateVelocityRangeLayers();
    const auto range = kestorpad::dragVelocityRangeEnd (getMatrixGrid(), first, end,
                                                        { velocityRangeStartLayer, velocityRangeEndLayer },
                                                        (float) point.x, draggingVelocityRangeStart);
    audioProcessor.setSlotVelocityRange (getActiveSlotIndex(), range.first, range.second);
}

// Returns true whenever the point is on a playable cell, even if nothing new was triggered.
// Without force, a cell plays only when the pointer enters it.
bool NewProjectAudioProcessorEditor::auditionMatrixCellAt (juce::Point<int> point, bool force)
{
    int layer = -1, roundRobin = -1;
    if (! getMatrixCellAt (point, layer, roundRobin))
    {
        lastAuditionedCell = {};
        return false;
    }

    updateVelocityRangeLayers();
    const auto slot = getActiveSlotIndex();

    // The end layer is exclusive: a range from 2 to 5 lets layers 2, 3 and 4 play.
    if (layer < velocityRangeStartLayer || layer >= velocityRangeEndLayer || audioProcessor.isSlotMuted (slot))
    {
        lastAuditionedCell = {};
        return false;
    }

    const auto cell = audioProcessor.getCell (slot, layer, roundRobin);
    if (! cell.occupied || cell.missing || ! cell.enabled)
    {
        // Forgetting the cell here means that dragging across an unplayable one and back plays the
        // earlier cell again.
        lastAuditionedCell = {};
        return false;
    }

    const CellAddress address { layer, roundRobin };
    if (force || address != lastAuditionedCell)
    {
        audioProcessor.requestCellPreview (slot, layer, roundRobin);
        lastAuditionedCell = address;
        // Cells are stored layer by layer within each round robin: layer 3 of round robin 1 sits
        // at matrixLayerCount + 3. The path snapshots and the paint state use the same order.
        cellFlash[(size_t) (layer + kestorpad::matrixLayerCount * roundRobin)] = 1.0f;
        repaint (matrixArea);
    }

    return true;
}

//==============================================================================
NewProjectAudioProcessorEditor::CellPathSnapshot NewProjectAudioProcessorEditor::captureCellPaths (int slot)
{
    CellPathSnapshot paths;
    slot = juce::jlimit (0, kestorpad::slotCount - 1, slot);

    for (int roundRobin = 0; roundRobin < kestorpad::matrixRoundRobinCount; ++roundRobin)
        for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
        {
            const auto cell = audioProcessor.getCell (slot, layer, roundRobin);
            // Empty cells keep their default entry, so a file that lands there later counts as a
            // change.
            if (cell.occupied)
                paths[(size_t) (layer + kestorpad::matrixLayerCount * roundRobin)] = cell.path;
        }

    return paths;
}

// Compares paths only: swapping two cells that hold the same file flashes neither, and a cell
// switched on or off does not flash.
void NewProjectAudioProcessorEditor::flashChangedCells (const CellPathSnapshot& before, int slot)
{
    slot = juce::jlimit (0, kestorpad::slotCount - 1, slot);
    bool flashed = false;

    for (int roundRobin = 0; roundRobin < kestorpad::matrixRoundRobinCount; ++roundRobin)
        for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
        {
            const auto index = (size_t) (layer + kestorpad::matrixLayerCount * roundRobin);
            const auto cell = audioProcessor.getCell (slot, layer, roundRobin);

            // A cell that became empty does not flash.
            if (cell.occupied && cell.path.isNotEmpty() && cell.path != before[index])
            {
                cellFlash[index] = 1.0f;
                flashed = true;
            }
        }

    if (! flashed)
        return;

    // The edit may have filled or emptied outer layers, which changes the layers the range covers.
    updateVelocityRangeLayers();
    repaint (matrixArea);
}
