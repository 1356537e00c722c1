/*
 * Turns the filled grid cells into audio files, either on the calling thread or in the background.
 * Both ways share the same steps: makeExportJob freezes settings and cells, the job writes from
 * that snapshot, and finishExport compares the snapshot with the takes stored by then, builds the
 * result and updates the unexported flags. Because takes can arrive during the writing, that last
 * comparison decides whether everything has really been exported.
 */
#include "PluginProcessor.h"
#include "BackgroundExport.h"
#include "ExportJob.h"

#include <set>

using Processor = TovaruautosamplerAudioProcessor;

namespace
{
using AudioIdentity = const juce::AudioBuffer<float>*;

// Compares takes by buffer address, which works because copies of a take share one buffer. The
// cells must outlive the set: their shared pointers keep an address from being reused for another
// take.
std::set<AudioIdentity> audioOfCells (const std::vector<Processor::CellTake>& cells)
{
    std::set<AudioIdentity> identities;
    for (const auto& cell : cells)
        identities.insert (cell.take.audio.get());
    return identities;
}
} // namespace

ExportJob Processor::makeExportJob (const juce::File& folder, const juce::String& baseName, bool includeInactive)
{
    ExportJob job;
    job.folder = folder;
    job.baseName = baseName;
    job.includeInactive = includeInactive;
    job.fallbackSampleRate = currentSampleRate;
    job.writeFile = exportFileWriter;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        job.slotActive[(size_t) slot] = isSlotActive (slot);
        job.slotGain[(size_t) slot] = getSlotOutputGain (slot);
    }

    {
        // Read before the snapshot: a take stored in between counts as
        // recorded during the export, never as one outside the grid.
        const std::lock_guard<std::mutex> lock (takesMutex);
        // The lock ends with this block because snapshotFilledCells takes takesMutex itself, and a
        // std::mutex must not be locked twice by one thread.
        job.firstLaterSequence = nextSequence;
    }
    // Take audio is shared and never changed once stored, so the snapshot
    // holds it without copying and the files are written without the lock.
    job.cells = snapshotFilledCells();
    return job;
}

// Both early returns leave allWritten false and the unexported flags as they were.
Processor::ExportResult Processor::finishExport (const ExportJob& job, const ExportStats& written, bool folderFailed)
{
    ExportResult result;
    result.stats = written;
    auto& stats = result.stats;

    if (job.cells.empty())
    {
        result.message = "No samples to export";
        return result;
    }

    if (folderFailed)
    {
        result.message = "Cannot create output folder";
        return result;
    }

    {
        const auto exported = audioOfCells (job.cells);
        const std::lock_guard<std::mutex> lock (takesMutex);
        for (const auto& take : takes)
        {
            // With takes 0 to 6 stored, six of them in cells, and take 7 arriving during the
            // writing, firstLaterSequence is 7, takesLeftOut becomes 2 and takesStoredMeanwhile 1.
            if (exported.count (take.audio.get()) != 0)
                continue;
            ++stats.takesLeftOut;
            if (take.sequence >= job.firstLaterSequence)
                ++stats.takesStoredMeanwhile;
        }
    }

    // Without the attempted test, an export that tried no file would pass as 0 == 0.
    result.allWritten = stats.attempted > 0 && stats.written == stats.attempted && stats.firstFailure.isEmpty()
                        && ! stats.cancelled;

    // A single take left out keeps hasUnexportedTakes set, even when every file was written.
    if (result.allWritten && stats.takesLeftOut == 0)
    {
        if (stats.slotRecordingsLeftOut == 0)
            hasUnexportedTakes = false;
        else
            onlyInactiveSlotAudioUnexported = hasUnexportedTakes.load();
    }

    result.message = "Exported " + juce::String (stats.written) + " / " + juce::String (stats.attempted) + " WAV files";
    return result;
}

bool Processor::exportCellsToWav (const juce::File& folder, const juce::String& baseName, bool includeInactive,
                                  juce::String& message, ExportStats* stats, bool replacesEarlierExport)
{
    auto job = makeExportJob (folder, baseName, includeInactive);
    job.replacesEarlierExport = replacesEarlierExport;
    // The job expects a stop flag and a counter; here nothing sets the flag, so this export runs
    // to its end.
    const std::atomic<bool> neverStop { false };
    std::atomic<int> filesDone { 0 };
    const auto outcome = job.write (neverStop, filesDone);
    const auto result = finishExport (job, outcome.stats, outcome.folderFailed);

    message = result.message;
    if (stats != nullptr)
        *stats = result.stats;
    return result.allWritten;
}

bool Processor::startExport (const juce::File& folder, const juce::String& baseName, bool includeInactive,
                             std::function<void (const ExportResult&)> onFinished)
{
    if (backgroundExport == nullptr)
        backgroundExport = std::make_unique<BackgroundExport>();

    return backgroundExport->start (makeExportJob (folder, baseName, includeInactive),
                                    [this, onFinished = std::move (onFinished)] (const ExportJob& job,
                                                                                const ExportJob::Outcome& outcome)
    {
        // Runs before the callback, so onFinished already sees the updated flags.
        const auto result = finishExport (job, outcome.stats, outcome.folderFailed);
        if (onFinished)
            onFinished (result);
    });
}

void Processor::setExportFileWriterForTesting (ExportFileWriter writer)
{
    // makeExportJob copies the writer into each job, so a change here affects later exports only.
    exportFileWriter = std::move (writer);
}

void Processor::cancelExport()
{
    if (backgroundExport != nullptr)
        backgroundExport->cancel();
}

bool Processor::isExportRunning() const
{
    return backgroundExport != nullptr && backgroundExport->isRunning();
}

Processor::ExportProgress Processor::getExportProgress() const
{
    // Null until the first startExport; exportCellsToWav does not show up here.
    if (backgroundExport == nullptr)
        return {};
    return { backgroundExport->getFilesWritten(), backgroundExport->getFilesToWrite(), backgroundExport->isRunning(),
             backgroundExport->isCancelling() };
}
