#include "PluginEditor.h"
#include "FolderRoots.h"
#include "browser/BinTexts.h"
#include "browser/BrowserFileTests.h"
#include "browser/SampleTagOrdering.h"
#include "RegularFile.h"
#include "SampleFileScan.h"

// Sample files dragged in from outside the editor: over the open browser they
// are staged in the BIN, over the matrix they load into the active slot, and
// the matrix toast says what came of it. Anything else, and files that are
// not supported samples, are ignored without a message.

bool NewProjectAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Judged by the names alone: a drag moves many times a second, and each call on a share could wait.
    for (const auto& path : files)
        if (kestorpad::RegularFile::isUsablePath (path) && kestorpad::SampleFileScan::hasSupportedExtension (path))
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

    if (! (onBrowser || onMatrix) || ! isInterestedInFileDrag (files))
        return;

    if (onBrowser)
    {
        // The worker keeps the existing regular sample files, in drop order.
        addFilesToBin (files, [this]
        {
            updateBrowserButtons();
            repaint (overlayArea);
        }, true);
        return;
    }

    dropFilesOnMatrix (files);
}

void NewProjectAudioProcessorEditor::dropFilesOnMatrix (const juce::StringArray& files)
{
    const auto existing = audioProcessor.getSelectedSampleFiles();
    const auto hostRate = audioProcessor.currentSampleRate.load();
    const auto autoTrim = audioProcessor.sampleAutoTrim.load();
    const auto autoPhase = audioProcessor.sampleAutoPhase.load();

    startFileJob (Lane::matrix, [this, files, existing, hostRate, autoTrim, autoPhase] (kestorpad::FileJobContext& job) -> kestorpad::FileWorker::Apply
    {
        auto drop = std::make_shared<MatrixDrop>();

        // Existing regular files with a sample extension, in drop order; folders and vanished paths are skipped.
        for (const auto& path : files)
            if (kestorpad::isSupportedSampleFile (path))
                drop->candidates.add (path);

        if (drop->candidates.isEmpty())
            return {};

        drop->scan = kestorpad::SampleFileScan::scanSampleFiles (drop->candidates, hostRate);

        for (const auto& path : drop->scan.acceptedFiles)
        {
            if (existing.contains (path, true))
                ++drop->alreadyPresent;
            else
                drop->newFiles.addIfNotAlreadyThere (path, true);
        }

        if (! drop->newFiles.isEmpty())
        {
            kestorpad::PreparationWatch watch { [&job] { return job.isCancelled(); },
                                                [&job] (int done, int total) { job.setProgress (done, total); } };
            drop->prepared = kestorpad::prepareSampleFiles (drop->newFiles, hostRate, autoTrim, autoPhase, watch);

            if (drop->prepared.cancelled)
                return {};
        }

        return [this, drop] { applyMatrixDrop (std::move (*drop)); };
    }, "Loading samples");
}

void NewProjectAudioProcessorEditor::applyMatrixDrop (MatrixDrop&& drop)
{
    const auto& scan = drop.scan;
    const auto alreadyPresent = drop.alreadyPresent;

    if (drop.newFiles.isEmpty())
    {
        showStatusMessage (false, kestorpad::makeDropResultMessage (scan, {}, 0, alreadyPresent));
        return;
    }

    const auto slot = getActiveSlotIndex();
    const auto before = captureCellPaths (slot);
    ImportReport report;
    const auto added = ! audioProcessor.refuseAddWhileCellsMissing (drop.newFiles.size(), &report)
                    && audioProcessor.commitPreparedSamples (std::move (drop.prepared), &report, false, nullptr, true, false);

    if (! added)
    {
        showStatusMessage (false, report.message.isNotEmpty() ? report.message
                                                              : kestorpad::makeDropResultMessage (scan, report, 0, alreadyPresent));
        return;
    }

    audioProcessor.setLastDirectory (kestorpad::FolderRoots::pathOf (juce::File (drop.candidates[0]).getParentDirectory()));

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

    int addedCount = 0;
    for (const auto& path : drop.newFiles)
        addedCount += loaded.contains (path, true) ? 1 : 0;

    flashChangedCells (before, slot);
    updateMatrixButtons();
    repaint (matrixArea);
    showStatusMessage (false, kestorpad::makeDropResultMessage (scan, report, addedCount, alreadyPresent));
}
