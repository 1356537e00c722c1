#include "PluginEditor.h"
#include "FileNameTags.h"
#include "RegularFile.h"
#include "browser/SampleTagOrdering.h"

// Relinking a missing sample: a double click on a missing cell opens a file
// chooser for it; the chosen file replaces the missing sample in exactly that
// cell (the slot active at the double click) through the processor's relink.

namespace
{
namespace RegularFile = kestorpad::RegularFile;

// Linux choosers match names with their letter case: both cases are listed,
// so KICK.WAV shows beside kick.wav.
constexpr const char* relinkPatterns = "*.wav;*.WAV;*.aif;*.AIF;*.aiff;*.AIFF;*.flac;*.FLAC;*.mp3;*.MP3";

/** The missing file's old folder when it still exists, else the folder of the last import.
    Stored text that is not an absolute path (an old project's Windows path) names no folder. */
juce::File getRelinkStartFolder (const juce::String& storedPath, const juce::String& lastDirectory)
{
    const auto oldFolder = RegularFile::parentFolder (storedPath);

    if (oldFolder.isNotEmpty() && RegularFile::isFolder (oldFolder))
        return juce::File (oldFolder);

    return RegularFile::isUsablePath (lastDirectory) ? juce::File (lastDirectory) : juce::File();
}
} // namespace

juce::String NewProjectAudioProcessorEditor::getRelinkChooserPatterns()
{
    return relinkPatterns;
}

void NewProjectAudioProcessorEditor::locateMissingSample (int slot, int layer, int roundRobin)
{
    const auto cell = audioProcessor.getCell (slot, layer, roundRobin);

    if (! cell.occupied || ! cell.missing)
        return;

    kestorpad::FileChooserRequest request;
    request.title = "Locate " + kestorpad::FileNameTags::fileName (cell.path);
    request.initialFolder = getRelinkStartFolder (cell.path, audioProcessor.getLastDirectory());
    request.patterns = relinkPatterns;
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // The target cell is fixed now; a relink that outlives its editor is dropped.
    relinkChooser.reset();
    relinkChooser = environment->launchFileChooser (request,
        [editor = juce::Component::SafePointer<NewProjectAudioProcessorEditor> (this), slot, layer, roundRobin] (const juce::File& chosen)
        {
            if (editor != nullptr)
                editor->relinkMissingSample (chosen, slot, layer, roundRobin);
        });
}

void NewProjectAudioProcessorEditor::relinkMissingSample (const juce::File& chosen, int slot, int layer, int roundRobin)
{
    const auto path = chosen.getFullPathName();

    // Cancelled, a folder, or a path whose attributes cannot be read: nothing to say.
    if (path.isEmpty() || chosen.isDirectory() || ! chosen.exists())
        return;

    ImportReport report;

    if (! audioProcessor.relinkMissingCell (slot, layer, roundRobin, path, &report))
    {
        showStatusMessage (false, report.message.isNotEmpty() ? report.message : juce::String ("Could not relink sample."));
        return;
    }

    audioProcessor.setLastDirectory (chosen.getParentDirectory().getFullPathName());
    binFiles = audioProcessor.getSelectedSampleFiles();
    kestorpad::sortSampleFilesByTags (binFiles);
    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);
    showStatusMessage (false, "Relinked: " + kestorpad::FileNameTags::fileName (path));
}
