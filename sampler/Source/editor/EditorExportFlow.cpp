#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "ExportFlowRules.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace rules = zolvadeck::exportflow;

void Editor::setChooserLauncherForTesting (ChooserLauncher launcher)
{
    chooserLauncher = std::move (launcher);
}

void Editor::exportButtonClicked()
{
    // One export at a time: its panel comes back to the front.
    if (audioProcessor.isExportRunning())
    {
        if (exportReportDialog != nullptr)
            bringDialogToFront (*exportReportDialog);
        return;
    }

    bool askFirst = false;
    {
        const std::lock_guard<std::mutex> lock (audioProcessor.takesMutex);
        askFirst = rules::recordedAudioWouldBeLeftOut (audioProcessor.takes, audioProcessor.slots);
    }

    if (askFirst)
        showExportChoiceDialog();
    else
        chooseExportFolder (false);
}

void Editor::showExportChoiceDialog()
{
    if (exportChoiceDialog != nullptr)
    {
        bringDialogToFront (*exportChoiceDialog);
        return;
    }

    const auto answer = [this] (bool includeInactive)
    {
        return postedToEditor ([includeInactive] (Editor& editor)
        {
            editor.closeExportChoiceDialog();
            editor.chooseExportFolder (includeInactive);
        });
    };
    exportChoiceDialog = std::make_unique<ChoiceDialogComponent> ("EXPORT", "Disabled slots contain samples.",
                                                                  "EXPORT ALL", "ACTIVE ONLY", answer (true),
                                                                  answer (false), juce::String(), nullptr);
    showDialog (*exportChoiceDialog);
}

void Editor::closeExportChoiceDialog()
{
    closeChoiceDialog (exportChoiceDialog);
}

void Editor::chooseExportFolder (bool includeInactive)
{
    const ChooserRequest request {
        "Export library as",
        rules::initialExportFile (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                  juce::File::getCurrentWorkingDirectory()),
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectDirectories
            | juce::FileBrowserComponent::warnAboutOverwriting
    };

    // A new chooser replaces (and so dismisses) one still open.
    exportChooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, juce::String(), true);

    auto onChosen = [safeEditor = juce::Component::SafePointer<Editor> (this), includeInactive] (const juce::File& folder)
    {
        if (auto* editor = safeEditor.getComponent())
            editor->exportToFolder (folder, includeInactive);
    };

    if (chooserLauncher)
        chooserLauncher (*exportChooser, request, std::move (onChosen));
    else
        exportChooser->launchAsync (request.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                    { onChosen (chooser.getResult()); });
}

void Editor::exportToFolder (const juce::File& folder, bool includeInactive)
{
    if (folder.getFullPathName().isEmpty())
        return;

    // The files are written on the processor's export thread; the window
    // keeps answering and the panel shows how far it got. Whether the folder
    // exists (and so is replaced, as the chooser asked) is looked at there too.
    const auto started = audioProcessor.startExport (
        folder, rules::folderName (folder), includeInactive,
        [safeEditor = juce::Component::SafePointer<Editor> (this), folder, includeInactive] (const auto& result)
        {
            if (auto* editor = safeEditor.getComponent())
                editor->exportFinished (folder, includeInactive, result);
        });

    if (started)
        showExportProgress (rules::folderName (folder));
}

void Editor::showExportProgress (const juce::String& folderName)
{
    closeExportReport();
    exportProgressFolder = folderName;
    // CANCEL stops after the current file; the report then replaces the panel.
    exportReportDialog = std::make_unique<ChoiceDialogComponent> (
        rules::progressTitle(), rules::progressMessage (audioProcessor.getExportProgress(), folderName), "CANCEL",
        juce::String(), [this] { audioProcessor.cancelExport(); tickExportProgress(); }, nullptr, juce::String(),
        nullptr);
    showDialog (*exportReportDialog);
}

void Editor::tickExportProgress()
{
    if (exportProgressFolder.isEmpty() || exportReportDialog == nullptr)
        return;

    const auto progress = audioProcessor.getExportProgress();
    if (progress.running)
        exportReportDialog->setMessage (rules::progressMessage (progress, exportProgressFolder));
}

void Editor::exportFinished (const juce::File& folder, bool includeInactive,
                             const TovaruautosamplerAudioProcessor::ExportResult& result)
{
    const auto& stats = result.stats;
    const auto complete = result.allWritten && stats.takesLeftOut == 0;
    if (complete)
        noteExportComplete();

    exportProgressFolder.clear();
    if (auto release = std::exchange (releaseQuitQuestionAtExportEnd, nullptr))
    {
        release();
        closeQuitDialog();
    }
    closeExportReport();
    refreshControls();
    if (stats.attempted > 0 || stats.cancelled)
        showExportReport (stats, folder, includeInactive, complete);
    else if (stats.firstFailure.isNotEmpty())
        showExportFolderFailure (result.message, stats.firstFailure);
    repaint();

    // The user chose to stop the export and quit.
    if (auto quit = std::exchange (quitWhenExportEnds, nullptr))
        quit();
}

void Editor::showExportReport (const TovaruautosamplerAudioProcessor::ExportStats& stats, const juce::File& folder,
                               bool includeInactive, bool complete)
{
    // A new report replaces the old one rather than bringing it to the front.
    closeExportReport();

    // CLOSE only closes its own dialog, which a button may do from its click.
    exportReportDialog = std::make_unique<ChoiceDialogComponent> (
        rules::reportTitle (complete),
        rules::reportMessage (stats, rules::folderName (folder), includeInactive, complete),
        "NEW SESSION", "CLOSE", postedToEditor ([] (Editor& editor) { editor.requestNewSession(); }),
        [this] { closeExportReport(); }, juce::String(), nullptr);
    showDialog (*exportReportDialog);
}

void Editor::showExportFolderFailure (const juce::String& message, const juce::String& reason)
{
    showCloseOnlyNotice (&Editor::exportReportDialog, rules::reportTitle (false),
                         rules::folderFailureMessage (message, reason));
}

void Editor::requestNewSession()
{
    // Takes that did not reach the disk are never dropped without a question;
    // over the report, so CANCEL goes back to it.
    confirmDiscardingUnexported (&Editor::newSessionDialog, "UNEXPORTED SAMPLES",
                                 rules::unexportedQuestion (audioProcessor), "NEW SESSION",
                                 [] (Editor& editor) { editor.startNewSession(); });
}

void Editor::startNewSession()
{
    audioProcessor.clearAllTakes();
    closeExportReport();
    refreshControls();
    repaint();
}

void Editor::closeExportReport()
{
    closeChoiceDialog (exportReportDialog);
}
