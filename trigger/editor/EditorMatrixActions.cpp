#include "PluginEditor.h"
#include "SlotGrids.h"

// The actions of the buttons beside the matrix. Each changes the active
// slot through the sample library, then flashes the cells whose file changed,
// refreshes the buttons and repaints the matrix and the WAVE cell.
//
// Edits tell the host once that the project changed: the library's slot
// operations and sample loads do it themselves; the editor does it for the
// slot mute and for an AUTO TRIM switch that reloads nothing. Selecting a
// slot is not an edit.

namespace
{
constexpr double slotDoubleClickMs = 360.0;
} // namespace

void NewProjectAudioProcessorEditor::clearWaveformPreview() noexcept
{
    waveformPreview.fill (0.0f);
    waveformPointCount = 0;
}

void NewProjectAudioProcessorEditor::selectMatrixSlot (int slotIndex)
{
    const auto now = environment->getMillisecondCounterHiRes();
    const auto doubleClick = slotIndex == lastClickedSlot && now - lastSlotClickMs <= slotDoubleClickMs;
    const auto slot = juce::jlimit (0, kestorpad::slotCount - 1, slotIndex);
    const auto previous = getActiveSlotIndex();

    audioProcessor.activeSlot.store (slot);
    audioProcessor.publishActiveSlot();

    // What was lit or held belongs to the slot shown before.
    if (slot != previous)
    {
        cellFlash.fill (0.0f);
        lastAuditionedCell = {};
        resetCellDrag();
    }

    if (doubleClick)
    {
        const auto muted = ! audioProcessor.slotMuted[(size_t) slot].load();
        audioProcessor.slotMuted[(size_t) slot].store (muted);
        audioProcessor.notifyHostOfStateChange();

        if (muted)
        {
            lastAuditionedCell = {};
            resetCellDrag();
            cellFlash.fill (0.0f);
        }

        // A third click starts a new pair.
        lastClickedSlot = -1;
        lastSlotClickMs = 0.0;
    }
    else
    {
        lastClickedSlot = slotIndex;
        lastSlotClickMs = now;
    }

    clearWaveformPreview();
    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);

    if (const auto missing = audioProcessor.countMissingCells (slot); missing > 0)
        showStatusMessage (false, makeMissingSamplesMessage (missing));
}

void NewProjectAudioProcessorEditor::toggleMatrixMode()
{
    const auto slot = getActiveSlotIndex();
    const auto before = captureCellPaths (slot);
    const auto mode = audioProcessor.getSlotMode (slot);

    audioProcessor.setSlotMode (slot, mode == 1 ? 0 : 1);

    clearWaveformPreview();
    flashChangedCells (before, slot);
    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);
}

void NewProjectAudioProcessorEditor::toggleAutoTrim()
{
    const auto slot = getActiveSlotIndex();
    const auto before = captureCellPaths (slot);
    const auto requested = autoTrimButton.getToggleState();

    // Trimming decodes the slot's files again: not while any of them is missing.
    bool blocked = false;
    {
        const std::lock_guard<std::mutex> lock (audioProcessor.matrixMutex);
        blocked = kestorpad::SlotGrids::hasMissingCells (kestorpad::SlotGrids::activeGrid (audioProcessor.slots[(size_t) getActiveSlotIndex()]));
    }

    if (! blocked && audioProcessor.sampleAutoTrim.exchange (requested) != requested)
    {
        const auto files = audioProcessor.getSelectedSampleFiles();
        const auto reloaded = ! files.isEmpty() && audioProcessor.addSampleFiles (files, nullptr, false, true, nullptr);

        // A reload tells the host itself; the saved switch alone needs telling here.
        if (! reloaded)
            audioProcessor.notifyHostOfStateChange();
    }

    // A refused switch springs back.
    autoTrimButton.setToggleState (audioProcessor.sampleAutoTrim.load(), juce::dontSendNotification);
    flashChangedCells (before, slot);
    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);
}

void NewProjectAudioProcessorEditor::undoButtonClicked()
{
    const auto slot = getActiveSlotIndex();
    const auto before = captureCellPaths (slot);

    if (audioProcessor.undoSlot (slot))
    {
        flashChangedCells (before, slot);
        repaint (waveIndicatorArea);
    }

    updateMatrixButtons();
    repaint (matrixArea);
}

void NewProjectAudioProcessorEditor::velocityPriorityClicked() { priorityClicked (0); }
void NewProjectAudioProcessorEditor::roundRobinPriorityClicked() { priorityClicked (1); }

void NewProjectAudioProcessorEditor::priorityClicked (int priority)
{
    const auto slot = getActiveSlotIndex();
    const auto before = captureCellPaths (slot);

    audioProcessor.setSlotPriority (slot, priority);

    flashChangedCells (before, slot);
    updateMatrixButtons();
    repaint (matrixArea);
}
