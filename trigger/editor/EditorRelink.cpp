#include "PluginEditor.h"
#include "FolderRoots.h"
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

    // Where the chooser starts is asked of the file system by the worker; the chooser opens when it knows.
    const auto storedPath = cell.path;
    const auto lastDirectory = audioProcessor.getLastDirectory();

    startFileJob (Lane::matrix, [this, storedPath, lastDirectory, slot, layer, roundRobin] (kestorpad::FileJobContext&) -> kestorpad::FileWorker::Apply
    {
        const auto startFolder = getRelinkStartFolder (storedPath, lastDirectory);
        return [this, storedPath, startFolder, slot, layer, roundRobin] { openRelinkChooser (storedPath, startFolder, slot, layer, roundRobin); };
    }, "Reading folder");
}

void NewProjectAudioProcessorEditor::openRelinkChooser (const juce::String& storedPath, const juce::File& startFolder,
                                                        int slot, int layer, int roundRobin)
{
    kestorpad::FileChooserRequest request;
    request.title = "Locate " + kestorpad::FileNameTags::fileName (storedPath);
    request.initialFolder = startFolder;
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

    if (path.isEmpty())
        return;

    const auto hostRate = audioProcessor.currentSampleRate.load();
    const auto autoTrim = audioProcessor.sampleAutoTrim.load();
    const auto autoPhase = audioProcessor.sampleAutoPhase.load();

    startFileJob (Lane::matrix, [this, path, slot, layer, roundRobin, hostRate, autoTrim, autoPhase] (kestorpad::FileJobContext&) -> kestorpad::FileWorker::Apply
    {
        // Cancelled, a folder, or a path whose attributes cannot be read: nothing to say.
        const juce::File file (path);
        if (file.isDirectory() || ! file.exists())
            return {};

        auto prepared = std::make_shared<kestorpad::PreparedSamples> (
            kestorpad::prepareSampleFiles (juce::StringArray (path), hostRate, autoTrim, autoPhase));

        return [this, prepared, slot, layer, roundRobin] { applyRelink (std::move (*prepared), slot, layer, roundRobin); };
    }, "Loading samples");
}

void NewProjectAudioProcessorEditor::applyRelink (kestorpad::PreparedSamples&& prepared, int slot, int layer, int roundRobin)
{
    // The cell is looked up now: it may have been cleared or relinked while the file was read.
    const auto target = audioProcessor.findRelinkTarget (slot, layer, roundRobin);
    const auto path = prepared.files[0];
    ImportReport report;

    if (! target.has_value() || ! audioProcessor.commitPreparedSamples (std::move (prepared), &report, false, &*target, true, false))
    {
        showStatusMessage (false, report.message.isNotEmpty() ? report.message : juce::String ("Could not relink sample."));
        return;
    }

    audioProcessor.setLastDirectory (kestorpad::FolderRoots::pathOf (juce::File (path).getParentDirectory()));
    binFiles = audioProcessor.getSelectedSampleFiles();
    kestorpad::sortSampleFilesByTags (binFiles);
    updateMatrixButtons();
    repaint (matrixArea);
    repaint (waveIndicatorArea);
    showStatusMessage (false, "Relinked: " + kestorpad::FileNameTags::fileName (path));
}
