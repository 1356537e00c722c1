#include "PluginProcessor.h"
#include "RegularFile.h"
#include "SlotGrids.h"
#include "StateKeys.h"
#include "StateValues.h"
#include <algorithm>
#include <memory>
#include <set>

// Rebuilds the four slots from a restored "matrixState": every slot is reset,
// each saved grid's files are loaded again through the normal intake, and each
// saved cell lands at its saved position, as a copy of the freshly loaded cell
// or as a missing placeholder with the saved figures. Old samples and undo
// entries are freed after matrixMutex is released.

namespace Keys = kestorpad::StateKeys;
namespace Values = kestorpad::StateValues;
using Processor = NewProjectAudioProcessor;
using kestorpad::SlotGrids::cellAt;
using kestorpad::SlotGrids::clampSlot;

namespace
{
/** A full matrix needs one load per cell of both grids of all slots; a chunk
    that asks for more (repeated "slot" or "state" elements) gets placeholders
    for the rest instead of decoding without end on the host's thread. */
constexpr int maxFilesLoadedPerRestore = kestorpad::slotCount * 2 * kestorpad::matrixCellCount;

/** One "cell" element of a restored grid, before its file is loaded again. The
    figures serve only a placeholder: a file that loads brings fresh ones. */
struct SavedCell
{
    int col = 0;                 // velocity layer 0..11
    int row = 0;                 // round robin 0..4
    kestorpad::MatrixCellInfo info { {}, true, true };   // occupied, missing until its file loads
};

struct SlotSettings
{
    int mode = 0;
    int priority = 0;
    float start = 0.0f;
    float end = 1.0f;
    bool muted = false;
};

SavedCell parseSavedCell (const juce::ValueTree& element)
{
    SavedCell saved;
    saved.col = juce::jlimit (0, kestorpad::matrixLayerCount - 1, Values::readInt (element, Keys::col, 0));
    saved.row = juce::jlimit (0, kestorpad::matrixRoundRobinCount - 1, Values::readInt (element, Keys::row, 0));

    auto& cell = saved.info;
    cell.path = Values::toRestoredPath (Values::readText (element, Keys::path));
    cell.enabled = Values::readBool (element, Keys::enabled, true);
    const auto source = Values::readInt (element, Keys::source, 0);
    cell.source = source >= 1 && source <= 3 ? source : 0;
    cell.peak = Values::readFloat (element, Keys::peak, 0.0f);
    cell.rms = Values::readFloat (element, Keys::rms, 0.0f);
    cell.sampleRate = Values::readReal (element, Keys::sampleRate, 0.0);
    cell.numChannels = Values::readInt (element, Keys::channels, 0);
    cell.numSamples = Values::readInt (element, Keys::lengthSamples, 0);
    cell.lengthSeconds = Values::readReal (element, Keys::lengthSeconds, 0.0);
    cell.startOffset = Values::readInt (element, Keys::startOffset, 0);
    cell.invertPolarity = Values::readBool (element, Keys::invertPolarity, false);
    return saved;
}

Processor::MatrixCell makePlaceholder (const SavedCell& saved)
{
    Processor::MatrixCell cell;
    static_cast<kestorpad::MatrixCellInfo&> (cell) = saved.info;
    cell.missing = true;
    return cell;
}

/** The saved cell as it comes back: a copy of the first loaded cell with its
    path (any letter case), else a placeholder. */
Processor::MatrixCell restoreCell (const SavedCell& saved, const std::vector<Processor::MatrixCell>& loaded)
{
    const auto match = std::find_if (loaded.begin(), loaded.end(),
                                     [&] (const auto& cell) { return cell.path.equalsIgnoreCase (saved.info.path); });

    if (match == loaded.end())
        return makePlaceholder (saved);

    auto cell = *match;
    cell.path = saved.info.path;   // the saved letter case
    cell.enabled = saved.info.enabled;
    cell.source = saved.info.source;
    return cell;
}
} // namespace

bool Processor::restoreMatrixState (const juce::ValueTree& matrix)
{
    const auto restoredActiveSlot = clampSlot (Values::readInt (matrix, Keys::activeSlot, 0));
    SlotSettings defaults;
    defaults.start = juce::jlimit (0.0f, 1.0f, apvts.getRawParameterValue (ParameterIds::velocityRangeStart)->load());
    defaults.end = juce::jlimit (0.0f, 1.0f, apvts.getRawParameterValue (ParameterIds::velocityRangeEnd)->load());
    std::array<SlotSettings, numSlots> working;
    working.fill (defaults);

    {
        // About 40 kB of cells: on the heap, since the host's thread may have a small stack.
        auto emptySlots = std::make_unique<std::array<SlotState, numSlots>>();
        {
            const std::lock_guard<std::mutex> lock (matrixMutex);
            slots.swap (*emptySlots);
        }
    }   // the old slots and their samples go here, outside the lock
    rebuildLayerSets();
    publishActiveSlot();

    restoreFilesLeft = maxFilesLoadedPerRestore;
    bool restoredAnyCell = false;

    for (int position = 0; position < matrix.getNumChildren(); ++position)
    {
        const auto element = matrix.getChild (position);
        if (! element.hasType (Keys::slot))
            continue;

        const auto slot = clampSlot (Values::readInt (element, Keys::index, position));
        auto& settings = working[(size_t) slot];
        settings.mode = Values::readInt (element, Keys::mode, 0) == 1 ? 1 : 0;
        settings.priority = Values::readInt (element, Keys::priority, 0) == 1 ? 1 : 0;
        settings.start = juce::jlimit (0.0f, 1.0f, Values::readFloat (element, Keys::velocityRangeStart, defaults.start));
        settings.end = juce::jlimit (0.0f, 1.0f, Values::readFloat (element, Keys::velocityRangeEnd, defaults.end));
        settings.muted = Values::readBool (element, Keys::muted, false);

        for (const auto& state : element)
            if (state.hasType (Keys::state))
                restoredAnyCell |= restoreSlotCells (slot, state[Keys::name].toString() == Keys::manualGrid, state);
    }

    std::array<std::vector<SlotSnapshot>, numSlots> droppedHistories;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        for (size_t s = 0; s < slots.size(); ++s)
        {
            slots[s].mode = working[s].mode;
            slots[s].priority = working[s].priority;
            droppedHistories[s].swap (slots[s].undoHistory);
        }
    }

    for (int s = 0; s < numSlots; ++s)
    {
        setSlotVelocityRange (s, working[(size_t) s].start, working[(size_t) s].end);
        slotMuted[(size_t) s].store (working[(size_t) s].muted);
    }

    activeSlot.store (restoredActiveSlot);
    finishSlotChange();
    return restoredAnyCell;
}

bool Processor::restoreSlotCells (int slot, bool manual, const juce::ValueTree& state)
{
    std::vector<SavedCell> parsed;
    juce::StringArray files;
    std::set<juce::String> listed;

    for (const auto& element : state)
    {
        if (! element.hasType (Keys::cell))
            continue;

        parsed.push_back (parseSavedCell (element));
        const auto& path = parsed.back().info.path;

        if (path.isNotEmpty() && listed.count (path.toLowerCase()) == 0 && kestorpad::RegularFile::isRegularFile (path))
        {
            listed.insert (path.toLowerCase());
            files.add (path);
        }
    }

    if (parsed.empty())
        return false;

    activeSlot.store (slot);
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        slots[(size_t) slot].mode = manual ? 1 : 0;
    }

    // More files than a grid holds would be refused after decoding them all.
    if (! files.isEmpty() && files.size() <= kestorpad::matrixCellCount && files.size() <= restoreFilesLeft)
    {
        restoreFilesLeft -= files.size();
        addSampleFiles (files, nullptr, false, false);
    }

    auto grid = std::make_unique<MatrixGrid>();
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& target = manual ? slots[(size_t) slot].manualCells : slots[(size_t) slot].autoCells;

        std::vector<MatrixCell> loaded;
        loaded.reserve ((size_t) kestorpad::matrixCellCount);
        for (const auto& cell : target)
            if (cell.occupied && cell.sample != nullptr)
                loaded.push_back (cell);

        for (const auto& saved : parsed)
            cellAt (*grid, saved.col, saved.row) = restoreCell (saved, loaded);

        std::swap (target, *grid);   // the replaced grid is freed after the lock
    }

    return true;
}
