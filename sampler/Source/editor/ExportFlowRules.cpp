/*
 * Decides what the export dialogs say and whether an export of the active slots would lose audio.
 * The functions turn the statistics, progress and settings they are given into text or a yes or
 * no, and keep no state between calls. The report picks its third line from whether the run was
 * cancelled, complete or failed.
 */
#include "ExportFlowRules.h"

namespace zolvadeck::exportflow
{
namespace
{
juce::String takesText (int count)
{
    return juce::String (count) + (count == 1 ? " take" : " takes");
}

// "2 takes outside the grid", "1 take recorded during the export", or both.
juce::String leftOutText (const Processor::ExportStats& stats)
{
    // takesLeftOut includes the takes stored meanwhile, so they are subtracted to avoid counting
    // them twice: 3 left out with 1 stored meanwhile reads "2 takes outside the grid, 1 take
    // recorded during the export".
    const auto outside = stats.takesLeftOut - stats.takesStoredMeanwhile;
    juce::StringArray parts;
    if (outside > 0)
        parts.add (takesText (outside) + " outside the grid");
    if (stats.takesStoredMeanwhile > 0)
        parts.add (takesText (stats.takesStoredMeanwhile) + " recorded during the export");
    return parts.joinIntoString (", ");
}
} // namespace

bool recordedAudioWouldBeLeftOut (const std::vector<Processor::Take>& takes,
                                  const std::array<Processor::SlotSettings, Processor::numSlots>& slots)
{
    // A single take with channels in an unrouted or disabled slot settles the answer. Slots for
    // which a take has no channels are ignored.
    for (const auto& take : takes)
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (take.slotNumChannels[slot] > 0 && (slots[slot].input.get() < 0 || ! slots[slot].enabled.get()))
                return true;
    return false;
}

juce::File initialExportFile (const juce::File& documentsFolder, const juce::File& workingFolder)
{
    const auto folder = documentsFolder.isDirectory() ? documentsFolder : workingFolder;
    // getChildFile just builds the path; nothing is created on disk.
    return folder.getChildFile ("autosample_library");
}

juce::String folderName (const juce::File& folder)
{
    return folder.getFileName();
}

juce::String reportTitle (bool complete)
{
    return complete ? "EXPORT COMPLETE" : "EXPORT INCOMPLETE";
}

juce::String reportMessage (const Processor::ExportStats& stats, const juce::String& folder, bool includeInactive,
                            bool complete)
{
    juce::String text;
    text << "Exported " << stats.written << " of " << (stats.cancelled ? stats.toWrite : stats.attempted)
         << " WAV files.\n";
    text << "Folder: " << folder << "\n";
    // Separates takes that were left out from files that failed. With 40 of 40 files written and 2
    // takes left out, complete may be false, yet the report shows the cells line instead of a
    // failure.
    const auto everyFileWritten = stats.written == stats.attempted && stats.firstFailure.isEmpty() && ! stats.cancelled;
    // Cancellation is tested first, so a cancelled run is not reported as a failure even when a
    // file also failed; the reason then follows on its own line.
    if (stats.cancelled)
        text << "Cancelled\n" << (stats.firstFailure.isEmpty() ? juce::String() : stats.firstFailure + "\n");
    else if (complete || (stats.takesLeftOut > 0 && everyFileWritten))
        text << "Cells: " << stats.cells << " | Slots: " << (includeInactive ? "all slots" : "active slots")
             << (stats.takesLeftOut > 0 ? " | Left out: " + leftOutText (stats) : "") << "\n";
    else if (stats.firstFailure.isEmpty())
        text << "Some files could not be written.\n";
    else
        text << "Some files could not be written.\n" << stats.firstFailure << "\n";
    text << "New Session clears samples only.";
    return text;
}

juce::String progressTitle()
{
    return "EXPORTING";
}

juce::String progressMessage (const Processor::ExportProgress& progress, const juce::String& folder)
{
    juce::String text;
    text << "Written " << progress.written << " of " << progress.toWrite << " WAV files.\n";
    text << "Folder: " << folder;
    if (progress.cancelling)
        text << "\nStopping after the current file.";
    return text;
}

juce::String exportRunningTitle()
{
    return "EXPORT RUNNING";
}

juce::String exportRunningQuestion (bool takesUnexported)
{
    // The juce::String wrapper is needed because two plain character pointers cannot be joined
    // with +.
    return juce::String ("An export is still writing files.\nStop it after the current file and quit?")
           + (takesUnexported ? "\nTakes not exported yet will be lost." : "");
}

juce::String unexportedQuestion (const Processor& processor)
{
    return processor.onlyInactiveSlotAudioUnexported.load() ? "Disabled slots contain samples that have not been exported."
                                                            : "Recorded samples have not been exported.";
}

juce::String folderFailureMessage (const juce::String& processorMessage, const juce::String& reason)
{
    // Without a reason the message stands alone, with no trailing line break.
    return reason.isEmpty() ? processorMessage : processorMessage + "\n" + reason;
}
} // namespace zolvadeck::exportflow
