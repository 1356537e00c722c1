/*
 * Writes the filled cells of an export as one WAV per slot recording and reports counts and the
 * first noted error. write() first settles whether an earlier export is replaced, makes the folder
 * and lists the old files, then goes through cells and slots, and removes the old files last.
 * countFilesToWrite() and write() use the same isExported() test, so the planned number rests on
 * the same choice as the loop. A file that fails to write does not end the export.
 */
#include "ExportJob.h"
#include "EarlierExport.h"
#include "ExportNaming.h"
#include "WavFileReplacer.h"

#include <set>

namespace
{
// Pads to two digits but does not cut: 7 gives "07" and 100 gives "100". EarlierExport accepts two
// or more digits, so both are recognised later.
juce::String twoDigitNumber (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}
} // namespace

bool ExportJob::hasRecording (const Processor::Take& take, int slot) noexcept
{
    const auto start = take.slotStartChannel[(size_t) slot];
    const auto count = take.slotNumChannels[(size_t) slot];
    // The slot's whole channel range has to exist: start 2 with count 2 needs four channels.
    return start >= 0 && count >= 1 && take.getNumChannels() >= start + count;
}

bool ExportJob::isExported (const Processor::Take& take, int slot) const noexcept
{
    return hasRecording (take, slot) && (includeInactive || slotActive[(size_t) slot]);
}

int ExportJob::countFilesToWrite() const noexcept
{
    int files = 0;
    for (const auto& cell : cells)
        for (int slot = 0; slot < Processor::numSlots; ++slot)
            files += isExported (cell.take, slot) ? 1 : 0;
    return files;
}

ExportJob::Outcome ExportJob::write (const std::atomic<bool>& stop, std::atomic<int>& filesDone) const
{
    Outcome outcome;
    auto& stats = outcome.stats;
    stats.cells = (int) cells.size();
    stats.toWrite = countFilesToWrite();
    if (cells.empty())
        return outcome;

    // Has to be read before createDirectory(): once that has succeeded the folder exists, and the
    // default would come out true even for a new folder.
    const auto replaces = replacesEarlierExport.value_or (folder.isDirectory());
    if (const auto created = folder.createDirectory(); created.failed())
    {
        outcome.folderFailed = true;
        stats.firstFailure = created.getErrorMessage();
        return outcome;
    }

    const auto base = makeSafeFileName (baseName, "autosample");
    // Listed before anything is written, so no file of this export counts as old.
    const auto earlier = replaces ? EarlierExport::find (folder, base) : EarlierExport();
    std::set<juce::File> filesOfThisExport;
    ExportFolderNames folderNames (folder);
    const auto noteFailure = [&stats] (const juce::Result& result)
    {
        if (stats.firstFailure.isEmpty())
            stats.firstFailure = result.getErrorMessage();
    };

    for (const auto& cell : cells)
    {
        const auto& take = cell.take;
        const auto rate = take.sampleRate > 0.0 ? take.sampleRate : fallbackSampleRate;

        for (int slot = 0; slot < Processor::numSlots; ++slot)
        {
            if (! hasRecording (take, slot))
                continue;

            if (! isExported (take, slot))
            {
                ++stats.slotRecordingsLeftOut;
                continue;
            }

            if (stop.load())
            {
                // The loop goes on after a stop so that slotRecordingsLeftOut is still counted for
                // the remaining cells. cancelled is set only when a file was still due, so a stop
                // after the last file leaves the export complete.
                stats.cancelled = true;
                continue;
            }

            ++stats.attempted;

            const auto slotName = makeSafeFileName (take.slotNames[(size_t) slot],
                                                    Processor::getDefaultSlotName (slot));
            const auto folderName = folderNames.folderNameFor (slot, slotName);
            const auto slotFolder = safeChildOf (folder, folderName);

            if (slotFolder == juce::File())
                continue;

            if (const auto created = slotFolder.createDirectory(); created.failed())
            {
                noteFailure (created);
                continue;
            }

            // Column and row count from 0 in the cell and from 1 in the name: column 0, row 2
            // gives "_v01_rr03". EarlierExport::followsExportNaming() has to match this pattern,
            // or a later export would not find these files.
            const auto fileName = base + "_" + folderName + "_v" + twoDigitNumber (cell.column + 1)
                                  + "_rr" + twoDigitNumber (cell.row + 1) + ".wav";
            const auto file = safeChildOf (slotFolder, fileName);
            if (file == juce::File())
                continue;

            const auto start = take.slotStartChannel[(size_t) slot];
            const auto count = take.slotNumChannels[(size_t) slot];
            const auto gain = slotGain[(size_t) slot];
            const auto result = writeFile ? writeFile (file, *take.audio, start, count, gain, rate)
                                          : writeWav24Replacing (file, *take.audio, start, count, gain, rate);
            filesOfThisExport.insert (file);
            if (result.wasOk())
            {
                ++stats.written;
                filesDone = stats.written;
            }
            else
            {
                noteFailure (result);
            }
        }
    }

    // A stopped export keeps what an earlier one left, and a file this export
    // tried and failed to write is not old: its earlier version stays rather
    // than leaving a gap.
    if (! stats.cancelled)
        if (const auto removed = earlier.removeAllBut (filesOfThisExport); removed.failed())
            noteFailure (removed);

    return outcome;
}
