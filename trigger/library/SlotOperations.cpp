#include "PluginProcessor.h"
#include "LayerSetBuilder.h"
#include "SlotGrids.h"

// Slot operations that change cells. Each follows one sequence: lock
// matrixMutex, push the undo entry, change the cells, unlock, then rebuild and
// publish the layer sets and reset playback (finishSlotChange). The layer-set
// build takes the mutex itself, which is why every edit unlocks first.
// Every operation that changed the slot then tells the host once, so the host
// offers to save the project; one that changed nothing stays silent.

using namespace kestorpad::SlotGrids;

void NewProjectAudioProcessor::finishSlotChange()
{
    rebuildLayerSets();
    publishActiveSlot();
    resetPlaybackState();
}

int NewProjectAudioProcessor::getSlotMode (int slot)
{
    const std::lock_guard<std::mutex> lock (matrixMutex);
    return slots[(size_t) clampSlot (slot)].mode;
}

void NewProjectAudioProcessor::setSlotMode (int slot, int mode)
{
    mode = juce::jlimit (0, 1, mode);
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) clampSlot (slot)];
        if (mode == state.mode)
            return;

        state.pushUndoSnapshot();

        if (mode == 1)
        {
            // An unchanged sample set keeps the user's arrangement, disabled cells included.
            if (collectCellPaths (state.autoCells) != collectCellPaths (state.manualCells))
                state.manualCells = buildManualGrid (state.manualCells, state.autoCells);
        }
        else if (hasMissingCells (state.manualCells))
        {
            // Placeholders cannot be distributed: keep their places exactly.
            copyCells (state.autoCells, state.manualCells);
        }
        else
        {
            // A failed distribution leaves the automatic grid as it was.
            distributeSamples (collectOccupiedCells (state.manualCells), state.priority, state.autoCells, nullptr);
        }
        state.mode = mode;
    }

    rebuildLayerSets();
    publishActiveSlot();
    // Only the voices stop: the round-robin counters carry on across a mode switch.
    voiceResetRequested.store (true, std::memory_order_release);
    notifyHostOfStateChange();
}

void NewProjectAudioProcessor::setSlotPriority (int slot, int priority)
{
    priority = juce::jlimit (0, 1, priority);
    bool redistributed = false;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) clampSlot (slot)];
        if (priority == state.priority)
            return;

        state.pushUndoSnapshot();
        state.priority = priority;

        if (state.mode == 0 && ! hasMissingCells (state.autoCells))
            redistributed = distributeSamples (collectOccupiedCells (state.autoCells), priority, state.autoCells, nullptr);
    }

    if (redistributed)
        finishSlotChange();

    // The priority is saved with the slot even when the samples stay where they are.
    notifyHostOfStateChange();
}

void NewProjectAudioProcessor::setSlotVelocityRange (int slot, float start, float end) noexcept
{
    if (std::isnan (start) || std::isnan (end))
        return;

    start = juce::jlimit (0.0f, 1.0f, start);
    end = juce::jlimit (0.0f, 1.0f, end);
    const auto s = (size_t) clampSlot (slot);
    velocityRangeStart[s].store (juce::jmin (start, end), std::memory_order_relaxed);
    velocityRangeEnd[s].store (juce::jmax (start, end), std::memory_order_relaxed);
}

bool NewProjectAudioProcessor::clearCell (int slot, int layer, int roundRobin)
{
    if (! isCellInRange (layer, roundRobin))
        return false;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) clampSlot (slot)];
        auto& cell = cellAt (activeGrid (state), layer, roundRobin);
        if (! cell.occupied)
            return false;

        state.pushUndoSnapshot();
        cell = MatrixCell {};
    }
    finishSlotChange();
    notifyHostOfStateChange();
    return true;
}

bool NewProjectAudioProcessor::clearSlot (int slot)
{
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) clampSlot (slot)];
        state.pushUndoSnapshot();
        MatrixGrid empty;
        moveCells (activeGrid (state), empty);
    }
    finishSlotChange();
    notifyHostOfStateChange();
    return true;
}

bool NewProjectAudioProcessor::moveCell (int slot, int fromLayer, int fromRoundRobin, int toLayer, int toRoundRobin, bool copy)
{
    if (! isCellInRange (fromLayer, fromRoundRobin) || ! isCellInRange (toLayer, toRoundRobin)
        || (fromLayer == toLayer && fromRoundRobin == toRoundRobin))
        return false;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) clampSlot (slot)];
        auto& from = cellAt (state.manualCells, fromLayer, fromRoundRobin);
        auto& to = cellAt (state.manualCells, toLayer, toRoundRobin);

        // The automatic grid is laid out by the library alone.
        if (state.mode != 1 || ! from.occupied)
            return false;

        state.pushUndoSnapshot();

        if (copy)
        {
            to = from;
        }
        else if (to.occupied)
        {
            std::swap (from, to);
            from.source = kestorpad::manualGridSource;
        }
        else
        {
            to = std::move (from);
            from = MatrixCell {};
        }
        to.source = kestorpad::manualGridSource;
    }
    finishSlotChange();
    notifyHostOfStateChange();
    return true;
}

void NewProjectAudioProcessor::requestCellPreview (int slot, int layer, int roundRobin)
{
    slot = clampSlot (slot);
    layer = juce::jlimit (0, kestorpad::matrixLayerCount - 1, layer);
    roundRobin = juce::jlimit (0, kestorpad::matrixRoundRobinCount - 1, roundRobin);

    if (slotMuted[(size_t) slot].load (std::memory_order_relaxed))
        return;

    // The layer set holds only playable cells, so the sample index counts those before the cell.
    int sampleIndex = roundRobin;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        const auto& grid = activeGrid (slots[(size_t) slot]);
        if (kestorpad::LayerSetBuilder::isPlayable (cellAt (grid, layer, roundRobin)))
        {
            sampleIndex = 0;
            for (int r = 0; r < roundRobin; ++r)
                sampleIndex += kestorpad::LayerSetBuilder::isPlayable (cellAt (grid, layer, r)) ? 1 : 0;
        }
    }
    previewCellRequest.request (slot, layer, sampleIndex);
}
