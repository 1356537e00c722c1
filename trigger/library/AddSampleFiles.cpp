#include "PluginProcessor.h"
#include "RegularFile.h"
#include "SampleFileScan.h"
#include "SamplePreparation.h"
#include "SlotGrids.h"
#include <algorithm>
#include <set>

// The one road by which sample files enter a slot: validate, decode every
// distinct file outside the lock, lay the new grid out outside the lock, then
// commit grid and undo entry under matrixMutex in one short step. A refusal at
// any stage leaves the slot and its history untouched.

using Processor = NewProjectAudioProcessor;
using namespace kestorpad::SlotGrids;

namespace
{
constexpr int levelSource = 2;

namespace Messages
{
const char* const relinkFirst = "Relink or remove missing samples before adding new files.";
const char* const nothingDecoded = "No samples loaded.";
const char* const binFull = "BIN full. Maximum 60 samples.";
const char* const notEnoughCells = "Not enough empty matrix cells.";
} // namespace Messages

/** Marks a refusal in the report, when there is one; always false. */
bool refuse (Processor::ImportReport* report, const juce::String& message, bool tagError)
{
    if (report != nullptr)
    {
        report->message = message;
        report->tagError = report->tagError || tagError;
    }
    return false;
}

/** The browser opens next time where the file came from, when that folder exists. The window
    thread does not ask (checkExists false): the folder held a file just read, and the browser
    finds the nearest existing folder in the background anyway. */
void rememberFolderOf (Processor& processor, const juce::String& path, bool checkExists)
{
    const auto folder = kestorpad::RegularFile::parentFolder (path);
    if (folder.isNotEmpty() && (! checkExists || kestorpad::RegularFile::isFolder (folder)))
        processor.setLastDirectory (folder);
}

/** Cell indices layer by layer, and within a layer round robin by round robin: 0, 12, 24, 36, 48, 1, 13 ... */
std::vector<int> layerMajorOrder()
{
    std::vector<int> order;
    for (int layer = 0; layer < kestorpad::matrixLayerCount; ++layer)
        for (int rr = 0; rr < kestorpad::matrixRoundRobinCount; ++rr)
            order.push_back (layer + kestorpad::matrixLayerCount * rr);
    return order;
}

int findCellWithPath (const Processor::MatrixGrid& grid, const juce::String& path)
{
    for (int i = 0; i < kestorpad::matrixCellCount; ++i)
        if (grid[(size_t) i].occupied && grid[(size_t) i].path.equalsIgnoreCase (path))
            return i;
    return -1;
}

/** Manual grid: a file already in a cell is refreshed in place, keeping its enabled flag;
    the others fill free cells layer by layer. False when they do not fit. */
bool placeIntoManualGrid (std::vector<Processor::SampleLayer>& decoded, Processor::MatrixGrid& grid)
{
    std::vector<Processor::SampleLayer*> waiting;

    for (auto& sample : decoded)
    {
        const auto index = findCellWithPath (grid, sample.path);

        if (index < 0)
        {
            waiting.push_back (&sample);
            continue;
        }

        auto& cell = grid[(size_t) index];
        const auto enabled = cell.enabled;
        cell = Processor::makeCellFromSample (std::move (sample), kestorpad::manualGridSource);
        cell.enabled = enabled;
    }

    const auto freeCells = std::count_if (grid.begin(), grid.end(), [] (const auto& cell) { return ! cell.occupied; });

    if ((std::ptrdiff_t) waiting.size() > freeCells)
        return false;

    auto next = waiting.begin();

    for (auto index : layerMajorOrder())
        if (next != waiting.end() && ! grid[(size_t) index].occupied)
            grid[(size_t) index] = Processor::makeCellFromSample (std::move (**next++), kestorpad::manualGridSource);

    return true;
}

/** Automatic grid: the loaded cells of other files stay in the pool, the files
    being added come in fresh, and the distribution lays all of them out again. */
Processor::CellPool makeDistributionPool (const Processor::MatrixGrid& oldGrid, std::vector<Processor::SampleLayer>& decoded)
{
    std::set<juce::String> newPaths;
    for (const auto& sample : decoded)
        newPaths.insert (sample.path.toLowerCase());

    Processor::CellPool pool;
    pool.reserve ((size_t) kestorpad::matrixCellCount + decoded.size());

    for (const auto& cell : oldGrid)
        if (cell.occupied && ! isMissingOrUnloaded (cell) && newPaths.count (cell.path.toLowerCase()) == 0)
            pool.push_back (cell);

    for (auto& sample : decoded)
        pool.push_back (Processor::makeCellFromSample (std::move (sample), levelSource));

    return pool;
}
} // namespace

Processor::MatrixCell Processor::makeCellFromSample (SampleLayer&& sample, int source)
{
    MatrixCell cell;
    cell.path = sample.path;
    cell.occupied = true;
    cell.missing = false;
    cell.enabled = true;
    cell.source = source;
    cell.peak = sample.peak;
    cell.rms = sample.rms;
    cell.sampleRate = sample.sampleRate;
    cell.numChannels = sample.numChannels;
    cell.numSamples = sample.numSamples;
    cell.lengthSeconds = sample.lengthSeconds;
    cell.startOffset = sample.startOffset;
    cell.invertPolarity = sample.invertPolarity;
    cell.sample = std::make_shared<SampleLayer> (std::move (sample));
    return cell;
}

bool Processor::addSampleFiles (const juce::StringArray& files, ImportReport* report, bool replace, bool interactive,
                                const RelinkTarget* relinkTarget)
{
    return loadSampleFiles (files, report, replace, interactive, relinkTarget, true);
}

bool Processor::loadSampleFiles (const juce::StringArray& files, ImportReport* report, bool replace, bool interactive,
                                 const RelinkTarget* relinkTarget, bool tellHost)
{
    if (files.isEmpty())
        return false;

    if (relinkTarget == nullptr && ! replace && interactive && refuseAddWhileCellsMissing (files.size(), report))
        return false;

    return commitPreparedSamples (prepareSampleFiles (files), report, replace, relinkTarget, tellHost, true);
}

bool Processor::refuseAddWhileCellsMissing (int requestedCount, ImportReport* report)
{
    bool blocked = false;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        blocked = hasMissingCells (activeGrid (slots[(size_t) clampSlot (activeSlot.load())]));
    }

    if (! blocked)
        return false;

    if (report != nullptr)
        report->requestedCount = requestedCount;
    refuse (report, Messages::relinkFirst, false);
    return true;
}

kestorpad::PreparedSamples Processor::prepareSampleFiles (const juce::StringArray& files,
                                                          const kestorpad::PreparationWatch& watch) const
{
    return kestorpad::prepareSampleFiles (files, currentSampleRate.load(), sampleAutoTrim.load(), sampleAutoPhase.load(),
                                          watch);
}

bool Processor::commitPreparedSamples (kestorpad::PreparedSamples&& prepared, ImportReport* report, bool replace,
                                       const RelinkTarget* relinkTarget, bool tellHost, bool checkRememberedFolder)
{
    const auto& files = prepared.files;
    const auto& scan = prepared.scan;
    if (report != nullptr)
        *report = scan;

    if (prepared.cancelled || scan.acceptedFiles.isEmpty() || scan.binTooLarge)
        return false;

    auto& decoded = prepared.decoded;

    if (decoded.empty())
    {
        if (report != nullptr)
            report->acceptedFiles.clear();
        return refuse (report, Messages::nothingDecoded, false);
    }

    const auto slot = clampSlot (relinkTarget != nullptr ? relinkTarget->slot : activeSlot.load());
    int mode = 0, priority = 0;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        mode = slots[(size_t) slot].mode;
        priority = slots[(size_t) slot].priority;
    }

    if (relinkTarget != nullptr)
    {
        auto cell = makeCellFromSample (std::move (decoded.front()), relinkTarget->source);
        cell.enabled = relinkTarget->enabled;
        {
            const std::lock_guard<std::mutex> lock (matrixMutex);
            auto& state = slots[(size_t) slot];
            state.pushUndoSnapshot();
            relinkMatchingCells (state.autoCells, *relinkTarget, cell);
            relinkMatchingCells (state.manualCells, *relinkTarget, cell);
            cellAt (activeGrid (state), juce::jlimit (0, kestorpad::matrixLayerCount - 1, relinkTarget->layer),
                    juce::jlimit (0, kestorpad::matrixRoundRobinCount - 1, relinkTarget->roundRobin)) = cell;
        }
        finishSlotChange();
        if (tellHost)
            notifyHostOfStateChange();
        rememberFolderOf (*this, files[0], checkRememberedFolder);
        return true;
    }

    if ((int) decoded.size() > kestorpad::matrixCellCount)
        return refuse (report, Messages::binFull, true);

    MatrixGrid grid;

    if (mode == 1)
    {
        if (! replace)
        {
            const std::lock_guard<std::mutex> lock (matrixMutex);
            copyCells (grid, slots[(size_t) slot].manualCells);
        }

        if (! placeIntoManualGrid (decoded, grid))
            return refuse (report, Messages::notEnoughCells, true);
    }
    else
    {
        MatrixGrid oldGrid;
        if (! replace)
        {
            const std::lock_guard<std::mutex> lock (matrixMutex);
            copyCells (oldGrid, slots[(size_t) slot].autoCells);
        }

        juce::String error;
        if (! distributeSamples (makeDistributionPool (oldGrid, decoded), priority, grid, &error))
            return refuse (report, error, true);
    }

    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        auto& state = slots[(size_t) slot];
        state.pushUndoSnapshot();
        // The grid was built for the mode read above; store both together.
        state.mode = mode;
        moveCells (mode == 1 ? state.manualCells : state.autoCells, grid);
    }
    finishSlotChange();
    if (tellHost)
        notifyHostOfStateChange();

    const auto selected = getSelectedSampleFiles();
    if (! selected.isEmpty())
        rememberFolderOf (*this, selected[0], checkRememberedFolder);

    return true;
}

void Processor::reloadActiveSlotSamples()
{
    // Re-decodes the active slot's files at the new rate; a refusal (a missing
    // cell) leaves the slot as it was and is shown nowhere. The project still
    // names the same files, so the host is not told of a change: a host that
    // prepares after loading a project would otherwise offer to save it unchanged.
    const auto files = getSelectedSampleFiles();
    if (! files.isEmpty())
        loadSampleFiles (files, nullptr, false, true, nullptr, false);
}
