// The cell grid over the stored takes, and the operations that read or clear it.
#include "PluginProcessor.h"

using Processor = TovaruautosamplerAudioProcessor;

bool Processor::takeLoudnessLess (const Take& a, const Take& b) noexcept
{
    // The peak outweighs the RMS: a take with peak 0.5 and RMS 0.1 scores 0.388 and ranks above
    // one with 0.4 and 0.3, which scores 0.372. Equal scores fall back to the sequence number, so
    // the earlier take comes first.
    const float scoreA = 0.72f * a.leadPeak + 0.28f * a.leadRms;
    const float scoreB = 0.72f * b.leadPeak + 0.28f * b.leadRms;
    if (scoreA != scoreB)
        return scoreA < scoreB;
    return a.sequence < b.sequence;
}

// The caller must hold takesMutex. Run this after a change to the takes or the grid size, because
// the cells store indices into takes.
void Processor::rebuildCellMap()
{
    for (auto& row : cellTakeIndex)
        for (auto& cell : row)
            cell = -1;

    const auto count = (int) takes.size();
    if (count == 0)
    {
        filledCells = 0;
        return;
    }

    // A stable insertion sort of indices: no allocation, as this also runs on
    // the device thread when a take is stored.
    int order[maxTakes];
    // The order array has maxTakes entries, so takes must not hold more than that.
    for (int i = 0; i < count; ++i)
    {
        auto j = i;
        while (j > 0 && takeLoudnessLess (takes[(size_t) i], takes[(size_t) order[j - 1]]))
        {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }

    const auto numRows = rows.load();
    const auto used = std::min (numRows * columns.load(), count);
    // Fills one column after another from the quietest take up. With 4 rows, the sixth take (i =
    // 5) goes to row 1, column 1. If there are more takes than cells, the loudest ones get no
    // cell.
    for (int i = 0; i < used; ++i)
        cellTakeIndex[i % numRows][i / numRows] = order[i];
    filledCells = used;
}

int Processor::countFilledCells() const noexcept
{
    int count = 0;
    for (const auto& row : cellTakeIndex)
        for (auto cell : row)
            if (cell != -1)
                ++count;
    return count;
}

bool Processor::isGridFullLocked() const noexcept
{
    return countFilledCells() >= rows.load() * columns.load();
}

// A full grid stops listening.
void Processor::applyGridFullTestLocked() noexcept
{
    // Works in one direction for listening: a full grid clears armed, but a grid that has room
    // again clears gridFull without arming.
    const auto full = isGridFullLocked();
    gridFull = full;
    if (full)
        armed = false;
}

//==============================================================================
void Processor::setGridSize (int newColumns, int newRows)
{
    newColumns = juce::jlimit (1, maxColumns, newColumns);
    newRows = juce::jlimit (1, maxRows, newRows);

    // The size and the map change under one lock, so a reader holding it does not see a new size
    // with the old cells.
    const std::lock_guard<std::mutex> lock (takesMutex);
    columns = newColumns;
    rows = newRows;
    rebuildCellMap();
    applyGridFullTestLocked();
}

void Processor::setRetriggerMs (int ms)
{
    retriggerMs = juce::jlimit (20, 500, ms);
}

bool Processor::hasAnyTakes()
{
    const std::lock_guard<std::mutex> lock (takesMutex);
    return ! takes.empty() || countFilledCells() > 0;
}

Processor::CellInfo Processor::getCellInfo (int slot, int column, int row)
{
    CellInfo info;
    if (column < 0 || column >= columns.load() || row < 0 || row >= rows.load())
        return info;
    // The result is filled in stages: a position inside the grid keeps inGrid set even when the
    // cell is empty or the slot is not in the take.
    info.inGrid = true;
    if (slot < 0 || slot >= numSlots)
        return info;

    const std::lock_guard<std::mutex> lock (takesMutex);
    const auto index = cellTakeIndex[row][column];
    if (index < 0 || index >= (int) takes.size())
        return info;

    const auto& take = takes[(size_t) index];
    if (take.slotStartChannel[(size_t) slot] < 0 || take.slotNumChannels[(size_t) slot] < 1)
        return info;

    // The output gain is applied to the reported levels only; the stored take is unchanged.
    const auto gain = getSlotOutputGain (slot);
    info.hasAudio = true;
    info.peak = take.slotPeak[(size_t) slot] * gain;
    info.rms = take.slotRms[(size_t) slot] * gain;
    info.sampleRate = take.sampleRate;
    info.lengthSamples = take.getNumSamples();
    // Guards against division by a zero rate; 22050 frames at 44100 give 0.5 seconds.
    info.durationSeconds = take.sampleRate > 0.0 ? info.lengthSamples / take.sampleRate : 0.0;
    return info;
}

std::vector<Processor::CellTake> Processor::snapshotFilledCells()
{
    std::vector<CellTake> cells;
    // Room for the largest grid is reserved before locking, so the list does not grow while the
    // lock is held.
    cells.reserve ((size_t) (maxColumns * maxRows));

    const std::lock_guard<std::mutex> lock (takesMutex);
    for (int column = 0; column < columns.load(); ++column)
    {
        for (int row = 0; row < rows.load(); ++row)
        {
            const auto index = cellTakeIndex[row][column];
            // The copy shares its audio through a shared pointer. clearSlotAudio swaps in a new
            // buffer instead of editing the old one, so a snapshot keeps the sound it was taken
            // with.
            if (index >= 0 && index < (int) takes.size())
                cells.push_back ({ column, row, takes[(size_t) index] });
        }
    }
    return cells;
}

//==============================================================================
void Processor::stopPreviewAndEmptyBuffers()
{
    const std::lock_guard<std::mutex> lock (previewMutex);
    emptyPreviewLocked();
}

// The caller must hold previewMutex. Buffers and positions are reset together, so no position is
// left pointing into an emptied buffer.
void Processor::emptyPreviewLocked() noexcept
{
    previewBuffer = juce::AudioBuffer<float>();
    previewDisplayBuffer = juce::AudioBuffer<float>();
    previewFadeOutBuffer = juce::AudioBuffer<float>();
    previewPosition = -1;
    previewDisplaySlot = -1;
    fadeOutPosition = -1;
    fadeOutLength = 0;
    displayFromPreview = false;
}

void Processor::clearAllTakes()
{
    {
        const std::lock_guard<std::mutex> lock (takesMutex);
        takes.clear();
        for (auto& row : cellTakeIndex)
            for (auto& cell : row)
                cell = -1;
        filledCells = 0;
        nextSequence = 0;
        ++takesChangeCount;
    }

    // Called after the block above has released takesMutex, so the two locks are not held at once
    // here.
    stopPreviewAndEmptyBuffers();
    droppedTakes = 0;
    gridFull = false;
    hasUnexportedTakes = false;
    onlyInactiveSlotAudioUnexported = false;
    resetDisplayHistory();
    resetCaptureState();
}

void Processor::clearSlotAudio (int slot)
{
    if (slot < 0 || slot >= numSlots)
        return;

    // The silenced copies are made without the lock, so the device thread is
    // never held up by copying audio. Meanwhile only the device thread changes
    // `takes`, and only by appending, so the indices stay valid.
    struct Silenced
    {
        size_t index;
        std::shared_ptr<const juce::AudioBuffer<float>> audio;
        int start, count;
    };
    std::vector<Silenced> silenced;
    {
        const std::lock_guard<std::mutex> lock (takesMutex);
        for (size_t i = 0; i < takes.size(); ++i)
        {
            const auto& take = takes[i];
            if (take.slotStartChannel[(size_t) slot] >= 0 && take.slotNumChannels[(size_t) slot] > 0)
                silenced.push_back ({ i, take.audio, take.slotStartChannel[(size_t) slot],
                                      take.slotNumChannels[(size_t) slot] });
        }
    }

    for (auto& entry : silenced)
    {
        if (entry.audio == nullptr)
            continue;
        // The stored audio is const and may be shared with a snapshot, so the slot's channels are
        // cleared in a private copy.
        auto copy = std::make_shared<juce::AudioBuffer<float>> (*entry.audio);
        for (int channel = entry.start; channel < entry.start + entry.count && channel < copy->getNumChannels(); ++channel)
            copy->clear (channel, 0, copy->getNumSamples());
        entry.audio = std::move (copy);
    }

    bool anyLeft = false, full = false;
    std::vector<Take> removed;   // freed after the lock is released
    {
        const std::lock_guard<std::mutex> lock (takesMutex);
        for (auto& entry : silenced)
        {
            auto& take = takes[entry.index];
            // Swapping leaves the old buffer in `silenced`, so if this was its last owner it is
            // freed when the function returns, not under the lock.
            take.audio.swap (entry.audio);
            take.slotStartChannel[(size_t) slot] = -1;
            take.slotNumChannels[(size_t) slot] = 0;
            take.slotPeak[(size_t) slot] = 0.0f;
            take.slotRms[(size_t) slot] = 0.0f;
        }

        // A take is kept while at least one slot still has channels in it; one that held just the
        // cleared slot is removed.
        const auto hasChannels = [] (const Take& take)
        {
            for (int s = 0; s < numSlots; ++s)
                if (take.slotStartChannel[(size_t) s] >= 0 && take.slotNumChannels[(size_t) s] > 0)
                    return true;
            return false;
        };
        // The stable partition keeps the remaining takes in their order and gathers the removed
        // ones at the end, where they can be moved out in one step.
        auto kept = std::stable_partition (takes.begin(), takes.end(), hasChannels);
        removed.assign (std::make_move_iterator (kept), std::make_move_iterator (takes.end()));
        takes.erase (kept, takes.end());

        // Erasing shifts the later takes, so the old cell indices no longer fit.
        rebuildCellMap();
        ++takesChangeCount;
        anyLeft = ! takes.empty();
        full = isGridFullLocked();
    }

    stopPreviewAndEmptyBuffers();
    if (! anyLeft)
    {
        hasUnexportedTakes = false;
        onlyInactiveSlotAudioUnexported = false;
    }
    gridFull = full;
    resetCaptureState();
}

void Processor::restoreRecoveredTakes (std::vector<Take> recovered)
{
    std::vector<Take> leftOver;   // freed after the lock is released
    {
        const std::lock_guard<std::mutex> lock (takesMutex);
        for (auto& take : recovered)
        {
            // Recovered takes are added to those already stored, up to maxTakes; the rest are not
            // restored.
            if ((int) takes.size() >= maxTakes)
                break;
            // The takes are renumbered in the order given, after the existing ones, so ties in
            // loudness still resolve by position in that order.
            take.sequence = nextSequence++;
            takes.push_back (std::move (take));
        }
        leftOver = std::move (recovered);
        rebuildCellMap();
        applyGridFullTestLocked();
        ++takesChangeCount;
        // Stored takes count as unexported after a recovery; with none stored, the flag keeps its
        // value.
        if (! takes.empty())
            hasUnexportedTakes = true;
    }
    onlyInactiveSlotAudioUnexported = false;
}
