#pragma once
#include "PluginProcessor.h"

// The export flow's decisions and texts. Pure: no component, no lock taken.
namespace zolvadeck::exportflow
{
using Processor = TovaruautosamplerAudioProcessor;

// True when a take holds channels of a slot that is now unusable (not routed
// or not enabled): an export of the active slots would leave its audio out.
// The caller holds takesMutex.
bool recordedAudioWouldBeLeftOut (const std::vector<Processor::Take>& takes,
                                  const std::array<Processor::SlotSettings, Processor::numSlots>& slots);

// Where the folder chooser starts: "autosample_library" in the documents
// folder, or beside the working folder (the bare name) when there is none.
juce::File initialExportFile (const juce::File& documentsFolder, const juce::File& workingFolder);

// A folder's own name, as the export's base name and the report's "Folder:" line.
juce::String folderName (const juce::File& folder);

juce::String reportTitle (bool complete);

// Four lines: written of attempted, the folder, the cells and slots or the
// failure line, and what NEW SESSION clears. After the failure line, the
// system's reason for the first failure, when there is one. When every file
// was written but takes lay outside the grid or were stored while the files
// were written, the third line counts them. A cancelled export counts its
// files against those it set out to write, and its third line is "Cancelled".
juce::String reportMessage (const Processor::ExportStats&, const juce::String& folder, bool includeInactive,
                            bool complete);

// The report panel while the files are written: its title, and files written
// of files to write with the folder; once CANCEL was pressed, a third line.
juce::String progressTitle();
juce::String progressMessage (const Processor::ExportProgress&, const juce::String& folder);

// The quit question while an export writes its files; it warns of the loss
// while takes are unexported.
juce::String exportRunningTitle();
juce::String exportRunningQuestion (bool takesUnexported);

// When nothing could be written because the folder could not be made: the
// processor's message and the system's reason, each on its own line.
juce::String folderFailureMessage (const juce::String& processorMessage, const juce::String& reason);
// The question of the quit guard and NEW SESSION while takes are unexported:
// it names the disabled slots when only their audio was left out.
juce::String unexportedQuestion (const Processor& processor);
} // namespace zolvadeck::exportflow
