#include "PluginEditor.h"
#include "browser/BinTexts.h"
#include "browser/BrowserFileTests.h"
#include "browser/BrowserFolderListing.h"
#include "browser/PathRepeatFilter.h"
#include "browser/SampleTagOrdering.h"
#include "RegularFile.h"
#include "SlotGrids.h"

// The BIN: the staged list of sample files (at most 60, in tag order) that
// LOAD BIN hands to the library to replace the active slot's samples. Every
// addition is checked by the library on the BIN as it would become, so the
// BIN only ever holds files that load together.

namespace
{
constexpr int binCapacity = kestorpad::matrixCellCount;
} // namespace

//==============================================================================
int NewProjectAudioProcessorEditor::indexOfPathIgnoringCase (const juce::StringArray& list, const juce::String& path)
{
    return list.indexOf (path, true);
}

juce::String NewProjectAudioProcessorEditor::makeBinResultMessage (const ImportReport& report, const juce::String& verb,
                                                                   int count)
{
    if (count < 0)
        count = report.acceptedFiles.size();

    if (report.binTooLarge || report.tagError || count < 1)
        return report.message.isNotEmpty() ? report.message : juce::String ("No samples loaded.");

    auto text = verb + " " + NewProjectAudioProcessor::formatFileCount (count);

    if (verb.equalsIgnoreCase ("Added"))
        text << " to BIN";

    text << ".";

    if (report.skippedCount > 0)
        text << " Skipped " << kestorpad::makeSkipSummary (report) << ".";

    return text;
}

//==============================================================================
bool NewProjectAudioProcessorEditor::addFilesToBin (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;

    const auto newFiles = audioProcessor.checkSampleFiles (files);

    if (newFiles.tagError)
    {
        showStatusMessage (true, newFiles.acceptedFiles.size() > binCapacity
                                     ? kestorpad::makeBinCapacityMessage (binCapacity - binFiles.size())
                                     : makeBinResultMessage (newFiles, "Added", -1));
        return false;
    }

    if (newFiles.acceptedFiles.isEmpty() || newFiles.binTooLarge)
    {
        showStatusMessage (true, makeBinResultMessage (newFiles, "Added", -1));
        return false;
    }

    // The limits and tag rules are judged on the BIN as it would become.
    auto combined = binFiles;
    for (const auto& path : newFiles.acceptedFiles)
        if (indexOfPathIgnoringCase (combined, path) < 0)
            combined.add (path);

    const auto wholeBin = audioProcessor.checkSampleFiles (combined);

    if (wholeBin.binTooLarge || wholeBin.tagError)
    {
        showStatusMessage (true, combined.size() <= binCapacity ? wholeBin.message
                                                                : kestorpad::makeBinCapacityMessage (binCapacity - binFiles.size()));
        return false;
    }

    juce::String firstAdded;
    auto added = 0;

    for (const auto& path : newFiles.acceptedFiles)
    {
        if (indexOfPathIgnoringCase (binFiles, path) >= 0)
            continue;

        binFiles.add (path);
        if (added++ == 0)
            firstAdded = path;
    }

    if (added > 0)
    {
        kestorpad::sortSampleFilesByTags (binFiles);
        binSelectedRow = indexOfPathIgnoringCase (binFiles, firstAdded);
    }

    {
        const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
        browserBinList->updateContent();
        browserBinList->deselectAllRows();
    }

    // Selecting the first added row acts as a click on it: the BIN becomes the active list (the
    // ADD buttons restore their column) and, with PREVIEW on, the file is auditioned.
    if (added > 0)
        browserBinList->selectRow (binSelectedRow);

    browserBinList->repaint();

    if (added > 0)
        showStatusMessage (true, makeBinResultMessage (newFiles, "Added", added));
    else if (newFiles.skippedCount == 0)
        showStatusMessage (true, "Already in BIN.");
    else
        showStatusMessage (true, "Already in BIN. Skipped " + kestorpad::makeSkipSummary (newFiles) + ".");

    return added > 0;
}

void NewProjectAudioProcessorEditor::addSelectedToBin()
{
    const auto activeColumn = browserActiveColumn;
    juce::StringArray files;
    kestorpad::PathRepeatFilter repeats;

    if (juce::isPositiveAndBelow (activeColumn, numBrowserColumns))
    {
        const auto& entries = browserColumnEntries[(size_t) activeColumn];
        const auto selected = browserColumnLists[(size_t) activeColumn]->getSelectedRows();

        for (int i = 0; i < selected.size(); ++i)   // ascending row order
        {
            if (! juce::isPositiveAndBelow (selected[i], entries.size()))
                continue;

            const auto& entry = entries.getReference (selected[i]).file;
            const auto path = entry.getFullPathName();

            if (! entry.isDirectory() && kestorpad::isSupportedSampleFile (path) && repeats.isNew (path))
                files.add (path);
        }
    }

    if (files.isEmpty() && kestorpad::isSupportedSampleFile (browserSelectedFile.getFullPathName()))
        files.add (browserSelectedFile.getFullPathName());

    addFilesToBin (files);
    browserActiveColumn = activeColumn;
    updateBrowserButtons();
    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::addAllToBin()
{
    const auto activeColumn = browserActiveColumn;

    if (browserCurrentFolder.isDirectory())
        addFilesToBin (kestorpad::listSampleFilesIn (browserCurrentFolder));

    browserActiveColumn = activeColumn;
    updateBrowserButtons();
    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::removeSelectedFromBin()
{
    const auto activeColumn = browserActiveColumn;
    juce::Array<int> rows;
    const auto selected = browserBinList->getSelectedRows();

    for (int i = 0; i < selected.size(); ++i)
        if (juce::isPositiveAndBelow (selected[i], binFiles.size()))
            rows.add (selected[i]);

    if (rows.isEmpty() && juce::isPositiveAndBelow (binSelectedRow, binFiles.size()))
        rows.add (binSelectedRow);

    if (! rows.isEmpty())
    {
        rows.sort();

        for (int i = rows.size(); --i >= 0;)
            binFiles.remove (rows[i]);

        binSelectedRow = binFiles.isEmpty() ? -1 : juce::jmin (rows.getFirst(), binFiles.size() - 1);

        const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
        browserBinList->updateContent();
        browserBinList->deselectAllRows();

        if (activeColumn == -1 && binSelectedRow >= 0)
            browserBinList->selectRow (binSelectedRow);
    }

    browserBinList->repaint();
    browserActiveColumn = activeColumn;
    updateBrowserButtons();
    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::clearBinClicked()
{
    binFiles.clear();
    binSelectedRow = -1;

    {
        const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
        browserBinList->updateContent();
        browserBinList->deselectAllRows();
    }

    browserBinList->repaint();
    updateBrowserButtons();
    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::loadBinClicked()
{
    if (! binFiles.isEmpty() || ! audioProcessor.getSelectedSampleFiles().isEmpty())
        closeSampleBrowser (true);
    else
        focusActiveBrowserList();
}

//==============================================================================
void NewProjectAudioProcessorEditor::closeSampleBrowser (bool apply)
{
    if (apply)
    {
        ImportReport report;
        const auto ok = loadBinIntoActiveSlot (&report);

        if ((! ok && ! binFiles.isEmpty()) || report.skippedCount > 0 || report.binTooLarge)
        {
            showStatusMessage (true, makeBinResultMessage (report, "Loaded", -1));
            return;
        }
    }

    hideSampleBrowser();
}

bool NewProjectAudioProcessorEditor::loadBinIntoActiveSlot (ImportReport* report)
{
    if (binFiles.isEmpty())
        return clearActiveSlotForEmptyBin (report);

    const auto folderToRemember = browserCurrentFolder.isDirectory()
                                    ? browserCurrentFolder.getFullPathName()
                                    : kestorpad::RegularFile::parentFolder (binFiles[0]);
    const auto slot = juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());
    const auto before = captureCellPaths (slot);

    ImportReport result;
    const auto ok = audioProcessor.addSampleFiles (binFiles, &result, true, true, nullptr);

    if (report != nullptr)
        *report = result;

    if (! ok)
        return false;

    audioProcessor.setLastDirectory (folderToRemember);
    binFiles = audioProcessor.getSelectedSampleFiles();
    kestorpad::sortSampleFilesByTags (binFiles);
    binSelectedRow = juce::jmin (binSelectedRow, binFiles.size() - 1);

    {
        const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
        browserBinList->updateContent();
    }
    browserBinList->repaint();

    flashChangedCells (before, slot);
    updateMatrixButtons();
    repaint (matrixArea);
    return true;
}

bool NewProjectAudioProcessorEditor::clearActiveSlotForEmptyBin (ImportReport* report)
{
    const auto slot = juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());

    {
        const std::lock_guard<std::mutex> lock (audioProcessor.matrixMutex);
        auto& state = audioProcessor.slots[(size_t) slot];
        state.pushUndoSnapshot();
        NewProjectAudioProcessor::MatrixGrid empty;
        NewProjectAudioProcessor::moveCells (kestorpad::SlotGrids::activeGrid (state), empty);
    }

    audioProcessor.finishSlotChange();
    audioProcessor.filePreview.requestStop();
    audioProcessor.notifyHostOfStateChange();

    updateMatrixButtons();
    repaint (matrixArea);

    if (report != nullptr)
        *report = {};

    return true;
}

//==============================================================================
void NewProjectAudioProcessorEditor::refillBinFromProcessor()
{
    binFiles.clear();

    for (const auto& path : audioProcessor.getSelectedSampleFiles())
        if (kestorpad::RegularFile::isRegularFile (path) && indexOfPathIgnoringCase (binFiles, path) < 0)
            binFiles.add (path);

    kestorpad::sortSampleFilesByTags (binFiles);
    binSelectedRow = juce::jmin (binSelectedRow, binFiles.size() - 1);
}

void NewProjectAudioProcessorEditor::showBinSelection()
{
    const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
    browserBinList->updateContent();
    browserBinList->deselectAllRows();

    if (binSelectedRow >= 0)
        browserBinList->selectRow (binSelectedRow);
}
