#include "PluginEditor.h"
#include "browser/BinTexts.h"
#include "browser/BrowserFileTests.h"
#include "browser/SampleTagOrdering.h"

// Sample files dragged in from outside the editor: over the open browser they
// are staged in the BIN, over the matrix they load into the active slot, and
// the matrix toast says what came of it. Anything else, and files that are
// not supported samples, are ignored without a message.

bool NewProjectAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (kestorpad::isSupportedSampleFile (path))
            return true;

    return false;
}

void NewProjectAudioProcessorEditor::fileDragMove (const juce::StringArray& files, int x, int y)
{
    const juce::Point<int> point { x, y };
    const auto interested = isInterestedInFileDrag (files);
    const auto overBrowser = interested && sampleBrowserVisible && sampleBrowserArea.contains (point);
    const auto overMatrix = ! overBrowser && interested && matrixArea.contains (point);

    if (overBrowser != fileDragOverBrowser)
    {
        fileDragOverBrowser = overBrowser;
        repaint (overlayArea);
    }

    if (overMatrix != fileDragOverMatrix)
    {
        fileDragOverMatrix = overMatrix;
        repaint (matrixArea);
    }
}

void NewProjectAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    if (fileDragOverBrowser)
    {
        fileDragOverBrowser = false;
        repaint (overlayArea);
    }

    if (fileDragOverMatrix)
    {
        fileDragOverMatrix = false;
        repaint (matrixArea);
    }
}

void NewProjectAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    const juce::Point<int> point { x, y };
    const auto onBrowser = sampleBrowserVisible && sampleBrowserArea.contains (point);
    const auto onMatrix = ! onBrowser && matrixArea.contains (point);
    fileDragExit (files);

    // Existing regular files with a sample extension, in drop order; folders and vanished paths are skipped.
    juce::StringArray candidates;
    for (const auto& path : files)
        if (kestorpad::isSupportedSampleFile (path))
            candidates.add (path);

    if (candidates.isEmpty() || ! (onBrowser || onMatrix))
        return;

    if (onBrowser)
    {
        addFilesToBin (candidates);
        updateBrowserButtons();
        repaint (overlayArea);
        return;
    }

    dropFilesOnMatrix (candidates);
}

void NewProjectAudioProcessorEditor::dropFilesOnMatrix (const juce::StringArray& candidates)
{
    const auto existing = audioProcessor.getSelectedSampleFiles();
    const auto scan = audioProcessor.scanSampleFiles (candidates);
    juce::StringArray newFiles;
    int alreadyPresent = 0;

    for (const auto& path : scan.acceptedFiles)
    {
        if (existing.contains (path, true))
            ++alreadyPresent;
        else
            newFiles.addIfNotAlreadyThere (path, true);
    }

    if (newFiles.isEmpty())
    {
        showStatusMessage (false, kestorpad::makeDropResultMessage (scan, {}, 0, alreadyPresent));
        return;
    }

    const auto slot = getActiveSlotIndex();
    const auto before = captureCellPaths (slot);
    ImportReport report;

    if (! audioProcessor.addSampleFiles (newFiles, &report, false, true, nullptr))
    {
        showStatusMessage (false, report.message.isNotEmpty() ? report.message
                                                              : kestorpad::makeDropResultMessage (scan, report, 0, alreadyPresent));
        return;
    }

    audioProcessor.setLastDirectory (juce::File (candidates[0]).getParentDirectory().getFullPathName());

    // The BIN mirrors the slot after a load, so the browser opens on what is loaded.
    const auto loaded = audioProcessor.getSelectedSampleFiles();
    binFiles = loaded;
    kestorpad::sortSampleFilesByTags (binFiles);
    binSelectedRow = juce::jmin (binSelectedRow, binFiles.size() - 1);

    if (browserBinList != nullptr)
    {
        browserBinList->updateContent();
        browserBinList->repaint();
    }

    int added = 0;
    for (const auto& path : newFiles)
        added += loaded.contains (path, true) ? 1 : 0;

    flashChangedCells (before, slot);
    updateMatrixButtons();
    repaint (matrixArea);
    showStatusMessage (false, kestorpad::makeDropResultMessage (scan, report, added, alreadyPresent));
}
