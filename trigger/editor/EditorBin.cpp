/*
 * Keeps the staged list of paths: additions, loads and refills run as file jobs, while removing
 * and clearing act at once. A job works on copies of the editor's state and returns a function
 * that then changes the members and widgets. An addition is checked first as the new files alone
 * and then as the whole list they would form, and starts over if the list changed meanwhile. A
 * load prepares the samples in the job, commits them in the returned function and reads the list
 * back from the processor. List rebuilds set browserRefreshing, which makes browserRowClicked
 * ignore the selection changes they cause.
 */
#include "PluginEditor.h"
#include "FolderRoots.h"
#include "browser/BinTexts.h"
#include "browser/BrowserFileTests.h"
#include "browser/BrowserFolderListing.h"
#include "browser/PathRepeatFilter.h"
#include "browser/SampleTagOrdering.h"
#include "RegularFile.h"
#include "SampleFileScan.h"
#include "SlotGrids.h"

// The BIN: the staged list of sample files (at most 60, in tag order) that
// LOAD BIN hands to the library to replace the active slot's samples. Every
// addition is checked by the library on the BIN as it would become, so the
// BIN only ever holds files that load together.

namespace
{
// Ties the limit to the matrix's cell count. In this code it only picks and words the messages in
// applyBinAddition; the refusal itself comes from the check reports.
constexpr int binCapacity = kestorpad::matrixCellCount;
using Processor = NewProjectAudioProcessor;

/** checkSampleFiles with the slot mode read before the job started: the header scan, then the layout pre-check. */
kestorpad::ImportReport checkFiles (const juce::StringArray& files, double hostRate, int mode)
{
    auto report = kestorpad::SampleFileScan::scanSampleFiles (files, hostRate);

    // With nothing accepted, or too much data, there is no layout to judge. The report goes back
    // as the scan left it, and callers recognise these cases by acceptedFiles and binTooLarge.
    if (report.acceptedFiles.isEmpty() || report.binTooLarge)
        return report;

    juce::String error;

    if (! Processor::validateBinTags (report, mode, &error))
    {
        // The refusal travels in the report: tagError makes makeBinResultMessage return this
        // message instead of a count. acceptedFiles is not emptied here, since applyBinAddition
        // reads its size to tell an overfull selection from a tag clash.
        report.tagError = true;
        report.message = error;
    }

    return report;
}
} // namespace

/** What the worker found for an addition to the BIN: the new files' check and, when they pass
    it, the check of the BIN as it would become. */
struct NewProjectAudioProcessorEditor::BinAdditionCheck
{
    juce::StringArray files;          // as handed in, regular sample files only
    juce::StringArray binBefore;      // the BIN the whole check was made with
    kestorpad::ImportReport newFiles, wholeBin;
    juce::StringArray combined;
};

//==============================================================================
int NewProjectAudioProcessorEditor::indexOfPathIgnoringCase (const juce::StringArray& list, const juce::String& path)
{
    // Upper and lower case are ignored, so two spellings of one path count as the same entry.
    // Gives -1 when the path is absent.
    return list.indexOf (path, true);
}

// Words the outcome of an addition or a load. A negative count stands for the number of accepted
// files; applyBinAddition passes its own count when it has added something, because accepted files
// may already have been staged. Only the verb "Added" brings in " to BIN", so "Loaded" goes
// straight from the count to the full stop.
juce::String NewProjectAudioProcessorEditor::makeBinResultMessage (const ImportReport& report, const juce::String& verb,
                                                                   int count)
{
    if (count < 0)
        count = report.acceptedFiles.size();

    // A refusal or a count of zero gives the report's own message, or a fixed text when the report
    // has none.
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
bool NewProjectAudioProcessorEditor::addFilesToBin (const juce::StringArray& files, std::function<void()> afterwards,
                                                    bool onlyRegularSampleFiles)
{
    // Reset first, so that the return value speaks for this call alone. It can be true only if the
    // job's returned function has already run when startBinAddition comes back; otherwise the
    // caller gets false and the outcome appears later in the member and the status message.
    lastBinAdditionAdded = false;

    if (files.isEmpty())
    {
        // An empty request still runs the continuation, because callers restore the active column
        // and the focus in it.
        if (afterwards != nullptr)
            afterwards();
        return false;
    }

    startBinAddition ([files] { return files; }, std::move (afterwards), onlyRegularSampleFiles);
    return lastBinAdditionAdded;
}

// Lists and checks files in a job, then applies the result. listFiles is called inside the job,
// and again in a new job after a restart, so it must work from what it captured and allow repeated
// calls. afterwards runs when the round that counts has ended, whether or not anything was added.
void NewProjectAudioProcessorEditor::startBinAddition (std::function<juce::StringArray()> listFiles, std::function<void()> afterwards,
                                                       bool onlyRegularSampleFiles)
{
    // The job gets copies of the BIN, the rate and the slot mode from this moment, so both checks
    // use the same values even if the editor changes meanwhile.
    const auto binBefore = binFiles;
    const auto hostRate = audioProcessor.currentSampleRate.load();
    const auto mode = audioProcessor.getSlotMode (audioProcessor.activeSlot.load());

    startFileJob (Lane::bin, [this, listFiles, afterwards, binBefore, hostRate, mode, onlyRegularSampleFiles] (kestorpad::FileJobContext&) -> kestorpad::FileWorker::Apply
    {
        // Shared ownership keeps the reports alive for the returned function after the job's body
        // has ended.
        auto check = std::make_shared<BinAdditionCheck>();
        check->binBefore = binBefore;

        // Paths that fail the test are dropped without a trace in the skip counts, since the
        // reports are made from check->files alone.
        for (const auto& path : listFiles())
            if (! onlyRegularSampleFiles || kestorpad::isSupportedSampleFile (path))
                check->files.add (path);

        if (! check->files.isEmpty())
        {
            // The first check covers the new files by themselves and supplies their skip count.
            // wholeBin is filled only if this check passes, so applyBinAddition has to look at
            // newFiles first.
            check->newFiles = checkFiles (check->files, hostRate, mode);

            if (! check->newFiles.tagError && ! check->newFiles.acceptedFiles.isEmpty() && ! check->newFiles.binTooLarge)
            {
                // The limits and tag rules are judged on the BIN as it would become.
                check->combined = binBefore;
                // Staged paths are not added twice: with a.wav and b.wav in the BIN and B.wav and
                // c.wav accepted, combined holds a.wav, b.wav and c.wav.
                for (const auto& path : check->newFiles.acceptedFiles)
                    if (indexOfPathIgnoringCase (check->combined, path) < 0)
                        check->combined.add (path);

                check->wholeBin = checkFiles (check->combined, hostRate, mode);
            }
        }

        return [this, check, listFiles, afterwards, onlyRegularSampleFiles]
        {
            // The BIN changed while the files were read: judge them again on the BIN as it is now.
            if (binFiles != check->binBefore)
            {
                // The outdated reports are thrown away and a new round copies the present BIN,
                // rate and mode. The continuation is passed on rather than run here, so it follows
                // the final round only.
                startBinAddition (listFiles, afterwards, onlyRegularSampleFiles);
                return;
            }

            // When listing gave no files, no message appears and the flag stays as it was.
            if (! check->files.isEmpty())
                lastBinAdditionAdded = applyBinAddition (*check);

            if (afterwards != nullptr)
                afterwards();
        };
    }, "Reading files");
}

// Either refuses with a message and leaves binFiles untouched, or adds the new paths, sorts,
// rebuilds the list and selects the first added row. Returns true if at least one path went in.
bool NewProjectAudioProcessorEditor::applyBinAddition (const BinAdditionCheck& check)
{
    const auto& newFiles = check.newFiles;

    if (newFiles.tagError)
    {
        // More accepted files than the BIN can ever hold are answered with the free places instead
        // of the tag error: with 45 of 60 staged, the message is made for 15.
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

    const auto& wholeBin = check.wholeBin;

    if (wholeBin.binTooLarge || wholeBin.tagError)
    {
        // Duplicates are already out of combined. 50 staged files plus 15 accepted ones, 5 of them
        // staged before, make 60, so a refusal shows the whole list's own message; at 61 the
        // message about free places takes over.
        showStatusMessage (true, check.combined.size() <= binCapacity ? wholeBin.message
                                                                      : kestorpad::makeBinCapacityMessage (binCapacity - binFiles.size()));
        return false;
    }

    juce::String firstAdded;
    auto added = 0;

    // The test runs against the list as it grows, so a path repeated among the accepted files also
    // goes in once.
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
        // The sort can move the new rows, which is why the first added file is remembered by path
        // and its row looked up afterwards.
        kestorpad::sortSampleFilesByTags (binFiles);
        binSelectedRow = indexOfPathIgnoringCase (binFiles, firstAdded);
    }

    {
        // The guard must end with this block: the selectRow below has to get through
        // browserRowClicked, which returns at once while browserRefreshing is set. Deselecting
        // first makes that selection a change even when the same row number was selected before.
        const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
        browserBinList->updateContent();
        browserBinList->deselectAllRows();
    }

    // Selecting the first added row acts as a click on it: the BIN becomes the active list (the
    // ADD buttons restore their column) and, with PREVIEW on, the file is auditioned.
    if (added > 0)
        browserBinList->selectRow (binSelectedRow);

    browserBinList->repaint();

    // Of 5 accepted files with 2 already staged, 3 are reported as added. If none is new, the text
    // says so and still mentions the skipped files.
    if (added > 0)
        showStatusMessage (true, makeBinResultMessage (newFiles, "Added", added));
    else if (newFiles.skippedCount == 0)
        showStatusMessage (true, "Already in BIN.");
    else
        showStatusMessage (true, "Already in BIN. Skipped " + kestorpad::makeSkipSummary (newFiles) + ".");

    return added > 0;
}

// Gathers the selected files of the active folder column, without folders or repeats. If that
// gives nothing, browserSelectedFile is used, provided it is not staged yet.
void NewProjectAudioProcessorEditor::addSelectedToBin()
{
    // Remembered for the continuation, because selecting the added row makes the BIN the active
    // list.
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

            // Listed as a sample file; the worker checks it is one still.
            const auto& entry = entries.getReference (selected[i]);
            const auto path = entry.file.getFullPathName();

            if (! entry.isFolder && repeats.isNew (path))
                files.add (path);
        }
    }

    if (files.isEmpty() && isNewBinCandidate (browserSelectedFile))
        files.add (browserSelectedFile.getFullPathName());

    addFilesToBin (files, [this, activeColumn] { restoreBrowserFocus (activeColumn); }, true);
}

// The column has to be set first, since both calls below read browserActiveColumn.
void NewProjectAudioProcessorEditor::restoreBrowserFocus (int activeColumn)
{
    browserActiveColumn = activeColumn;
    updateBrowserButtons();
    focusActiveBrowserList();
}

// Bypasses addFilesToBin because the files are not known yet, and so resets lastBinAdditionAdded
// itself. The folder is the one captured at the click, also when a restart lists it again after
// the browser has moved on.
void NewProjectAudioProcessorEditor::addAllToBin()
{
    const auto activeColumn = browserActiveColumn;
    const auto folder = browserCurrentFolder;
    lastBinAdditionAdded = false;

    // The folder is listed by the worker too: a missing or unreadable one gives no files.
    startBinAddition ([folder] { return kestorpad::listSampleFilesIn (folder); },
                      [this, activeColumn] { restoreBrowserFocus (activeColumn); }, false);
}

// Removes the list's selected rows or, when none is selected, the row in binSelectedRow.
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

        // Goes from the highest row down, so that a removal does not shift the rows still to be
        // removed.
        for (int i = rows.size(); --i >= 0;)
            binFiles.remove (rows[i]);

        // Stays where the first removed row was. Taking rows 1 and 3 out of five leaves three and
        // gives min(1, 2) = 1; taking out only row 4 gives min(4, 3) = 3.
        binSelectedRow = binFiles.isEmpty() ? -1 : juce::jmin (rows.getFirst(), binFiles.size() - 1);

        const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
        browserBinList->updateContent();
        browserBinList->deselectAllRows();

        // Highlighted again only if the BIN was the active list, and still under the guard, so the
        // next file is not auditioned.
        if (activeColumn == -1 && binSelectedRow >= 0)
            browserBinList->selectRow (binSelectedRow);
    }

    browserBinList->repaint();
    browserActiveColumn = activeColumn;
    updateBrowserButtons();
    focusActiveBrowserList();
}

// Empties the staged list only. The slot keeps its samples until loadBinClicked applies the empty
// list.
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

// An empty BIN is applied as well when the processor still has sample files, which clears the
// slot. With both empty there is nothing to do but return the focus.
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
    // Applying a filled BIN returns early: the browser stays open while the load runs, and
    // hideSampleBrowser, which cancels the browser's jobs, must not follow directly on the start
    // of one.
    if (apply)
    {
        if (binFiles.isEmpty())
            clearActiveSlotForEmptyBin (nullptr);
        else
        {
            startBinLoad();
            return;
        }
    }

    hideSampleBrowser();
}

// Prepares the staged files in a job and commits them in its returned function. The file list, the
// rate and both automatic settings are copied, so one load uses the same values throughout.
void NewProjectAudioProcessorEditor::startBinLoad()
{
    const auto files = binFiles;
    const auto currentFolder = kestorpad::FolderRoots::pathOf (browserCurrentFolder);
    const auto hostRate = audioProcessor.currentSampleRate.load();
    const auto autoTrim = audioProcessor.sampleAutoTrim.load();
    const auto autoPhase = audioProcessor.sampleAutoPhase.load();

    startFileJob (Lane::load, [this, files, currentFolder, hostRate, autoTrim, autoPhase] (kestorpad::FileJobContext& job) -> kestorpad::FileWorker::Apply
    {
        // Carries the cancel request into the preparation and the progress out of it. Both lambdas
        // refer to job, so the watch may be used only within this body.
        kestorpad::PreparationWatch watch { [&job] { return job.isCancelled(); },
                                            [&job] (int done, int total) { job.setProgress (done, total); } };
        auto prepared = std::make_shared<kestorpad::PreparedSamples> (
            kestorpad::prepareSampleFiles (files, hostRate, autoTrim, autoPhase, watch));

        // A cancelled preparation returns an empty function: slot and BIN stay as they are.
        if (prepared->cancelled)
            return {};

        // The browser's folder is remembered if it still exists, otherwise the first file's
        // folder. files[0] relies on closeSampleBrowser starting a load only with a filled BIN.
        const auto folderToRemember = kestorpad::RegularFile::isFolder (currentFolder) ? currentFolder
                                                                                      : kestorpad::RegularFile::parentFolder (files[0]);
        return [this, prepared, folderToRemember]
        {
            ImportReport report;
            const auto ok = commitBinLoad (std::move (*prepared), folderToRemember, report);

            // A load that skipped files has been committed all the same, but the browser stays
            // open with the message about them.
            if (! ok || report.skippedCount > 0 || report.binTooLarge)
            {
                showStatusMessage (true, makeBinResultMessage (report, "Loaded", -1));
                return;
            }

            hideSampleBrowser();
        };
    }, "Loading samples");
}

// On failure it returns before the remembered folder, the BIN and the matrix display are touched.
// On success the BIN is taken from the processor again, so it shows the files the processor now
// reports.
bool NewProjectAudioProcessorEditor::commitBinLoad (kestorpad::PreparedSamples&& prepared, const juce::String& folderToRemember,
                                                    ImportReport& report)
{
    const auto slot = juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());
    // Has to be captured before the commit replaces the cells, as flashChangedCells gets the
    // earlier paths.
    const auto before = captureCellPaths (slot);

    if (! audioProcessor.commitPreparedSamples (std::move (prepared), &report, true, nullptr, true, false))
        return false;

    audioProcessor.setLastDirectory (folderToRemember);
    binFiles = audioProcessor.getSelectedSampleFiles();
    kestorpad::sortSampleFilesByTags (binFiles);
    // Keeps the row inside a list that may have become shorter: row 7 with 5 files left becomes 4,
    // and an empty list gives -1.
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
        // The undo snapshot comes before the grid is emptied, and both happen under one lock, so
        // no other holder of the mutex sees the state between them. The block ends before the
        // calls below because a std::mutex cannot be locked twice by the same thread.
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
    // The slot's files that still exist, as the worker finds them.
    const auto selected = audioProcessor.getSelectedSampleFiles();
    // Emptied at once, so the list shows no paths from an earlier visit while the job runs.
    // binSelectedRow is kept and fitted to the new list when it arrives.
    binFiles.clear();

    startFileJob (Lane::bin, [this, selected] (kestorpad::FileJobContext&) -> kestorpad::FileWorker::Apply
    {
        juce::StringArray existing;

        for (const auto& path : selected)
            if (kestorpad::RegularFile::isRegularFile (path) && indexOfPathIgnoringCase (existing, path) < 0)
                existing.add (path);

        kestorpad::sortSampleFilesByTags (existing);

        return [this, existing]
        {
            binFiles = existing;
            binSelectedRow = juce::jmin (binSelectedRow, binFiles.size() - 1);
            showBinSelection();
            browserBinList->repaint();
            updateBrowserButtons();
        };
    }, "Reading files");
}

// Rebuilds the rows and selects binSelectedRow under the guard, so that showing the list neither
// auditions a file nor makes the BIN the active list. A value of -1 leaves no row selected.
void NewProjectAudioProcessorEditor::showBinSelection()
{
    const juce::ScopedValueSetter<bool> quiet (browserRefreshing, true);
    browserBinList->updateContent();
    browserBinList->deselectAllRows();

    if (binSelectedRow >= 0)
        browserBinList->selectRow (binSelectedRow);
}
