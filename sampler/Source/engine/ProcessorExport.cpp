#include "PluginProcessor.h"
#include "EarlierExport.h"
#include "ExportNaming.h"
#include "WavFileReplacer.h"

#include <set>

namespace
{
juce::String twoDigits (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}

using AudioIdentity = const juce::AudioBuffer<float>*;

std::set<AudioIdentity> audioOf (const std::vector<TovaruautosamplerAudioProcessor::CellTake>& cells)
{
    std::set<AudioIdentity> identities;
    for (const auto& cell : cells)
        identities.insert (cell.take.audio.get());
    return identities;
}
} // namespace

int TovaruautosamplerAudioProcessor::countTakesNotIn (const std::vector<CellTake>& cells)
{
    // Takes outside the grid, and any stored meanwhile, were not exported.
    const auto exported = audioOf (cells);
    const std::lock_guard<std::mutex> lock (takesMutex);
    return (int) std::count_if (takes.begin(), takes.end(), [&] (const Take& t)
                                { return exported.count (t.audio.get()) == 0; });
}

bool TovaruautosamplerAudioProcessor::exportCellsToWav (const juce::File& folder, const juce::String& baseName,
                                                        bool includeInactive, juce::String& message,
                                                        ExportStats* stats, bool replacesEarlierExport)
{
    if (stats != nullptr)
        *stats = {};

    // Take audio is shared and never changed once stored, so the snapshot
    // holds it without copying and the files are written without the lock.
    const auto cells = snapshotFilledCells();

    if (cells.empty())
    {
        message = "No samples to export";
        return false;
    }

    if (const auto created = folder.createDirectory(); created.failed())
    {
        message = "Cannot create output folder";
        if (stats != nullptr)
            stats->firstFailure = created.getErrorMessage();
        return false;
    }

    bool slotActive[numSlots];
    float slotGain[numSlots];
    for (int slot = 0; slot < numSlots; ++slot)
    {
        slotActive[slot] = isSlotActive (slot);
        slotGain[slot] = getSlotOutputGain (slot);
    }

    const auto base = makeSafeFileName (baseName, "autosample");
    // Listed before anything is written, so no file of this export counts as old.
    const auto earlier = replacesEarlierExport ? EarlierExport::find (folder, base) : EarlierExport();
    std::set<juce::File> filesOfThisExport;
    int slotRecordingsLeftOut = 0;
    ExportFolderNames folderNames (folder);
    int attempted = 0, written = 0;
    juce::String firstFailure;
    const auto noteFailure = [&firstFailure] (const juce::Result& result)
    {
        if (firstFailure.isEmpty())
            firstFailure = result.getErrorMessage();
    };

    for (const auto& cell : cells)
    {
        const auto& take = cell.take;
        const auto rate = take.sampleRate > 0.0 ? take.sampleRate : currentSampleRate;

        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto start = take.slotStartChannel[(size_t) slot];
            const auto count = take.slotNumChannels[(size_t) slot];

            if (start < 0 || count < 1 || take.getNumChannels() < start + count)
                continue;

            if (! includeInactive && ! slotActive[slot])
            {
                ++slotRecordingsLeftOut;
                continue;
            }

            ++attempted;

            const auto slotName = makeSafeFileName (take.slotNames[(size_t) slot], getDefaultSlotName (slot));
            const auto folderName = folderNames.folderNameFor (slot, slotName);
            const auto slotFolder = safeChildOf (folder, folderName);

            if (slotFolder == juce::File())
                continue;

            if (const auto created = slotFolder.createDirectory(); created.failed())
            {
                noteFailure (created);
                continue;
            }

            const auto fileName = base + "_" + folderName + "_v" + twoDigits (cell.column + 1)
                                  + "_rr" + twoDigits (cell.row + 1) + ".wav";
            const auto file = safeChildOf (slotFolder, fileName);
            if (file == juce::File())
                continue;

            const auto result = writeWav24Replacing (file, *take.audio, start, count, slotGain[slot], rate);
            filesOfThisExport.insert (file);
            if (result.wasOk())
                ++written;
            else
                noteFailure (result);
        }
    }

    // A file this export tried and failed to write is not old: its earlier
    // version stays rather than leaving a gap.
    if (const auto removed = earlier.removeAllBut (filesOfThisExport); removed.failed())
        noteFailure (removed);

    const auto complete = attempted > 0 && written == attempted && firstFailure.isEmpty();
    const auto takesLeftOut = countTakesNotIn (cells);

    if (stats != nullptr)
        *stats = { written, attempted, (int) cells.size(), firstFailure, takesLeftOut, slotRecordingsLeftOut };

    if (complete && takesLeftOut == 0)
    {
        if (slotRecordingsLeftOut == 0)
            hasUnexportedTakes = false;
        else
            onlyInactiveSlotAudioUnexported = hasUnexportedTakes.load();
    }

    message = "Exported " + juce::String (written) + " / " + juce::String (attempted) + " WAV files";
    return complete;
}
