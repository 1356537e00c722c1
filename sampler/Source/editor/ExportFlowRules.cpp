#include "ExportFlowRules.h"

namespace zolvadeck::exportflow
{
namespace
{
juce::String takesText (int count)
{
    return juce::String (count) + (count == 1 ? " take" : " takes");
}
} // namespace

bool recordedAudioWouldBeLeftOut (const std::vector<Processor::Take>& takes,
                                  const std::array<Processor::SlotSettings, Processor::numSlots>& slots)
{
    for (const auto& take : takes)
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (take.slotNumChannels[slot] > 0 && (slots[slot].input.get() < 0 || ! slots[slot].enabled.get()))
                return true;
    return false;
}

juce::File initialExportFile (const juce::File& documentsFolder, const juce::File& workingFolder)
{
    const auto folder = documentsFolder.isDirectory() ? documentsFolder : workingFolder;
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
    text << "Exported " << stats.written << " of " << stats.attempted << " WAV files.\n";
    text << "Folder: " << folder << "\n";
    if (complete || (stats.takesLeftOut > 0 && stats.written == stats.attempted && stats.firstFailure.isEmpty()))
        text << "Cells: " << stats.cells << " | Slots: " << (includeInactive ? "all slots" : "active slots")
             << (stats.takesLeftOut > 0 ? " | Left out: " + takesText (stats.takesLeftOut) + " outside the grid" : "")
             << "\n";
    else if (stats.firstFailure.isEmpty())
        text << "Some files could not be written.\n";
    else
        text << "Some files could not be written.\n" << stats.firstFailure << "\n";
    text << "New Session clears samples only.";
    return text;
}

juce::String unexportedQuestion (const Processor& processor)
{
    return processor.onlyInactiveSlotAudioUnexported.load() ? "Disabled slots contain samples that have not been exported."
                                                            : "Recorded samples have not been exported.";
}

juce::String folderFailureMessage (const juce::String& processorMessage, const juce::String& reason)
{
    return reason.isEmpty() ? processorMessage : processorMessage + "\n" + reason;
}
} // namespace zolvadeck::exportflow
