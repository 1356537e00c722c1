#include "PluginProcessor.h"
#include "SlotGrids.h"

// Replacing a missing sample: the user picks a file for one placeholder cell,
// and every placeholder of the same file in either grid of that slot takes it.

using Processor = NewProjectAudioProcessor;
using namespace kestorpad::SlotGrids;

bool Processor::relinkMissingCell (int slot, int layer, int roundRobin, const juce::String& file, ImportReport* report)
{
    const auto target = findRelinkTarget (slot, layer, roundRobin);
    return target.has_value() && addSampleFiles (juce::StringArray (file), report, false, false, &*target);
}

std::optional<Processor::RelinkTarget> Processor::findRelinkTarget (int slot, int layer, int roundRobin)
{
    if (! isCellInRange (layer, roundRobin))
        return {};

    const std::lock_guard<std::mutex> lock (matrixMutex);
    const auto& cell = cellAt (activeGrid (slots[(size_t) clampSlot (slot)]), layer, roundRobin);

    if (! isMissingOrUnloaded (cell))
        return {};

    return RelinkTarget { clampSlot (slot), layer, roundRobin, cell.path, cell.enabled, cell.source };
}

void Processor::relinkMatchingCells (MatrixGrid& grid, const RelinkTarget& target, const MatrixCell& cell)
{
    for (auto& old : grid)
    {
        if (! isMissingOrUnloaded (old) || ! old.path.equalsIgnoreCase (target.path))
            continue;

        const auto enabled = old.enabled;
        const auto source = old.source;
        old = cell;
        old.enabled = enabled;
        old.source = source;
    }
}
