#include "PluginProcessor.h"
#include "SlotGrids.h"

// Per-slot undo: every change pushes the slot as it was; undo pops the newest
// entry. There is no redo.

void kestorpad::SlotState::pushUndoSnapshot()
{
    // The copies share their samples, so a snapshot costs cell records, not audio.
    undoHistory.push_back (SlotSnapshot { autoCells, manualCells, mode, priority });

    if ((int) undoHistory.size() > maxUndoEntries)
        undoHistory.erase (undoHistory.begin(), undoHistory.end() - maxUndoEntries);
}

bool NewProjectAudioProcessor::undoSlot (int slot)
{
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) kestorpad::SlotGrids::clampSlot (slot)];
        if (state.undoHistory.empty())
            return false;

        auto entry = std::move (state.undoHistory.back());
        state.undoHistory.pop_back();
        moveCells (state.autoCells, entry.autoCells);
        moveCells (state.manualCells, entry.manualCells);
        state.mode = entry.mode;
        state.priority = entry.priority;
    }
    finishSlotChange();
    notifyHostOfStateChange();
    return true;
}
