/*
 * Turns clicks and buttons into folder requests for the file worker and shows what comes back.
 * showBrowserColumns is where a listing becomes the current folder, the columns, the selection and
 * the path bar, so until it runs the members describe the folder before. browserActiveColumn ties
 * clicks, buttons and keyboard focus together: 0 and up is a folder column, -1 the BIN list. Row
 * events are ignored while browserRefreshing is set, which lets lists be rebuilt without acting as
 * clicks. updateBrowserButtons derives the look of the buttons from all this state and so runs
 * after it has changed.
 */
#include "PluginEditor.h"
#include "browser/BrowserFileTests.h"
#include "browser/BrowserFolderListing.h"
#include "browser/BrowserLayout.h"
#include "browser/FolderBreadcrumbs.h"
#include "browser/SampleTagOrdering.h"
#include "FolderRoots.h"
#include "RegularFile.h"
#include "SampleFileScan.h"

// The sample browser overlay: opening and closing, the layout, navigation
// with its back history, the four folder columns (four consecutive levels of
// the current path), row clicks, focus and which buttons look available.
// Rows are painted in EditorBrowserRows.cpp; the BIN is EditorBin.cpp.

namespace
{
// Compares the path text only and does not ask the file system, so two different paths to the same
// folder count as different.
bool samePathIgnoringCase (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

//==============================================================================
void NewProjectAudioProcessorEditor::samplesButtonClicked()
{
    // The same button opens and closes. Closing this way passes false, so the staged files are not
    // loaded.
    if (sampleBrowserVisible)
        closeSampleBrowser (false);
    else
        openSampleBrowser();
}

void NewProjectAudioProcessorEditor::openSampleBrowser()
{
    aboutVisible = false;
    instanceLinkListVisible = false;
    instanceLinkList->setVisible (false);
    // Has to be set before a listing is shown, since showBrowserColumns lays out the widgets only
    // while the browser is visible.
    sampleBrowserVisible = true;
    favouritesRevisionSeen = NewProjectAudioProcessor::getFavouriteFoldersChangeCount();
    setMainControlsVisible (false);

    browserToast = {};
    refillBinFromProcessor();

    // The first of these that exists opens; the worker finds out which.
    browserBackHistory.clear();
    // The order is the preference: the folder shown last, the processor's last directory, the
    // roots, then the home folder.
    juce::StringArray candidates { kestorpad::FolderRoots::pathOf (browserCurrentFolder), audioProcessor.getLastDirectory() };
    candidates.addArray (kestorpad::FolderRoots::all());
    candidates.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
    // Opening is not a navigation step: with addToHistory false, the history cleared above stays
    // empty and Back has nowhere to go.
    requestBrowserColumns (candidates, false, false, -1);
    checkPlacesInBackground();
    layoutSampleBrowser();

    for (auto* component : getBrowserWidgets())
        component->setVisible (true);

    browserBinList->setVisible (true);
    showBinSelection();

    grabFocusIfShowing (*browserColumnLists[0]);
    updateBrowserButtons();
    repaint (overlayArea);
}

void NewProjectAudioProcessorEditor::cancelSampleBrowser()
{
    closeSampleBrowser (false);
}

// Takes the overlay down but leaves binFiles, the current folder and the history alone; the next
// opening offers browserCurrentFolder as its first candidate.
void NewProjectAudioProcessorEditor::hideSampleBrowser()
{
    // What the browser started and has not applied goes with it.
    cancelBrowserFileJobs();
    sampleBrowserVisible = false;
    fileDragOverBrowser = false;
    // Emptied together with the overlay; layoutSampleBrowser sets it again.
    binPanelArea = {};
    browserHoverColumn = browserHoverRow = -1;
    browserHoverOnStar = false;
    // The main controls return only if the about panel is neither open nor still fading: an
    // aboutAlpha of 0.3 keeps them hidden, 0.01 or less lets them back.
    setMainControlsVisible (! aboutVisible && aboutAlpha <= 0.01f);
    repaint (overlayArea);
}

// Gives plain pointers to widgets the editor keeps owning. The BIN list is not among them, so
// openSampleBrowser shows it separately.
std::vector<juce::Component*> NewProjectAudioProcessorEditor::getBrowserWidgets()
{
    std::vector<juce::Component*> widgets { &browserTitleLabel, &browserPathBar, &browserBackButton, &browserUpButton,
                                            &browserPlacesButton, &browserPreviewButton, &browserAddSelectedButton,
                                            &browserAddAllButton, &browserRemoveButton, &browserClearButton,
                                            &browserBinLabel, &browserLoadBinButton, &browserCancelButton };
    for (auto& list : browserColumnLists)
        widgets.push_back (list.get());
    return widgets;
}

//==============================================================================
void NewProjectAudioProcessorEditor::layoutSampleBrowser()
{
    // Without an area there is nothing to divide; the widgets keep the bounds they had.
    if (sampleBrowserArea.getWidth() <= 0 || sampleBrowserArea.getHeight() <= 0)
        return;

    const auto layout = kestorpad::BrowserLayout::compute (sampleBrowserArea, getUiScale());

    browserTitleLabel.setBounds (layout.title);
    browserBackButton.setBounds (layout.back);
    browserUpButton.setBounds (layout.up);
    browserPlacesButton.setBounds (layout.places);
    browserPreviewButton.setBounds (layout.preview);
    browserAddSelectedButton.setBounds (layout.addSelected);
    browserAddAllButton.setBounds (layout.addAll);
    browserRemoveButton.setBounds (layout.remove);
    browserClearButton.setBounds (layout.clear);
    browserLoadBinButton.setBounds (layout.loadBin);
    browserCancelButton.setBounds (layout.cancel);
    browserPathBar.setBounds (layout.pathBar);
    browserBinLabel.setBounds (layout.binLabel);
    browserBinList->setBounds (layout.binList);

    // Relies on the layout holding at least as many column bounds as there are column lists.
    for (size_t c = 0; c < browserColumnLists.size(); ++c)
        browserColumnLists[c]->setBounds (layout.columns[c]);

    binPanelArea = layout.binPanel;
}

//==============================================================================
void NewProjectAudioProcessorEditor::navigateBrowserTo (const juce::File& folder, bool addToHistory, int fromColumn)
{
    // The true asks for the nearest existing ancestor if the folder has gone. This only makes a
    // request, so code after the call must not expect browserCurrentFolder to have changed
    // already.
    requestBrowserColumns ({ kestorpad::FolderRoots::pathOf (folder) }, true, addToHistory, fromColumn);
}

void NewProjectAudioProcessorEditor::refreshBrowserColumns()
{
    // Lists the current folder anew with the columns kept in place. If the folder has gone and an
    // ancestor is shown instead, the missing folder does not enter the history.
    requestBrowserColumns ({ kestorpad::FolderRoots::pathOf (browserCurrentFolder) }, true, false, kestorpad::keepColumns);
}

// The one way to new columns: opening, navigating and refreshing all come through here and differ
// only in their arguments.
void NewProjectAudioProcessorEditor::requestBrowserColumns (const juce::StringArray& candidates, bool nearestExisting,
                                                            bool addToHistory, int fromColumn)
{
    // All that the listing depends on is copied into the request, so the job itself reads no
    // editor member.
    kestorpad::BrowserColumnsRequest request;
    request.candidates = candidates;
    request.nearestExisting = nearestExisting;
    request.fromColumn = fromColumn;
    request.firstCrumb = browserFirstCrumb;
    request.columnCount = numBrowserColumns;
    request.lastLoadedFolder = audioProcessor.getLastDirectory();

    // The selection survives only a refresh of the folder it lies in.
    if (! candidates.isEmpty() && candidates[0].equalsIgnoreCase (kestorpad::FolderRoots::pathOf (browserCurrentFolder)))
        request.selectedFile = browserSelectedFile.getFullPathName();

    // addToHistory travels beside the request because the history changes only once a listing is
    // shown.
    startFileJob (Lane::browser, [this, request, addToHistory] (kestorpad::FileJobContext& job) -> kestorpad::FileWorker::Apply
    {
        auto listing = std::make_shared<kestorpad::BrowserColumnsListing> (
            kestorpad::listBrowserColumns (request, [&job] { return job.isCancelled(); }));

        return [this, listing, addToHistory] { showBrowserColumns (*listing, addToHistory); };
    }, "Reading folder");
}

void NewProjectAudioProcessorEditor::checkPlacesInBackground()
{
    // Collects the paths without asking the file system; the job finds out which exist, and its
    // result replaces listedExistingPlaces as a whole.
    const auto places = kestorpad::capturePlacesWithoutChecks (browserCurrentFolder.getFullPathName(),
                                                               audioProcessor.getLastDirectory());

    startFileJob (Lane::places, [this, places] (kestorpad::FileJobContext&) -> kestorpad::FileWorker::Apply
    {
        auto existing = std::make_shared<std::set<juce::String>> (kestorpad::findExistingPlaces (places));
        return [this, existing] { listedExistingPlaces = *existing; };
    }, "Reading folder");
}

// Puts a finished listing on show. The order matters: the old folder is compared and stored before
// it is overwritten, the lists are filled under the guard, and path bar and buttons follow when
// the new state is complete.
void NewProjectAudioProcessorEditor::showBrowserColumns (const kestorpad::BrowserColumnsListing& listing, bool addToHistory)
{
    // No folder means that none of the candidates could be shown. The columns stay as they are,
    // and a failure text is reported if there is one.
    if (listing.folder.isEmpty())
    {
        if (listing.failure.isNotEmpty())
            showStatusMessage (true, listing.failure);
        return;
    }

    const juce::File folder (listing.folder);

    if (! samePathIgnoringCase (folder, browserCurrentFolder))
    {
        // The folder being left is stored, not the new one: going from A to B adds A. A default
        // File means that no folder has been shown yet, so there is nothing to return to.
        if (addToHistory && browserCurrentFolder != juce::File())
            browserBackHistory.add (browserCurrentFolder);

        // The selected file belonged to the folder being left. A refresh of the same folder skips
        // this block and keeps it.
        browserSelectedFile = juce::File();
    }

    browserCurrentFolder = folder;
    browserFirstCrumb = listing.firstCrumb;
    browserCanGoUp = listing.canGoUp;
    listedPlaces = listing.places;
    listedPathBarChain = listing.pathBarChain;
    listedRoots = listing.roots;
    browserHoverColumn = browserHoverRow = -1;
    browserHoverOnStar = false;

    {
        const juce::ScopedValueSetter<bool> refreshing (browserRefreshing, true);

        for (int column = 0; column < numBrowserColumns; ++column)
        {
            auto& list = *browserColumnLists[(size_t) column];
            // The entries must be in place before updateContent, which asks the list's model for
            // its number of rows.
            browserColumnEntries[(size_t) column] = listing.columns[(size_t) column];
            // A column without a folder gets a default File, which updateBrowserButtons recognises
            // and passes over.
            browserColumnFolders[(size_t) column] = listing.columnFolders[(size_t) column].isNotEmpty()
                                                      ? juce::File (listing.columnFolders[(size_t) column]) : juce::File();
            const auto selectedRow = listing.selectedRows[(size_t) column];
            browserColumnSelectedRows[(size_t) column] = selectedRow;

            list.updateContent();
            list.deselectAllRows();

            if (selectedRow >= 0)
                list.selectRow (selectedRow);

            list.repaint();
        }
    }

    markFavouriteRows();
    browserPathBar.setPath (kestorpad::FolderRoots::pathOf (browserCurrentFolder));
    updateBrowserButtons();

    // A listing can arrive while the browser is hidden; the layout is then left to the next
    // opening.
    if (sampleBrowserVisible)
        layoutSampleBrowser();

    // A failure can also come with a folder that was shown, so it is reported after the columns
    // are up.
    if (listing.failure.isNotEmpty())
        showStatusMessage (true, listing.failure);
}

// Gives the first matching row, or -1 when the file is not listed.
int NewProjectAudioProcessorEditor::indexOfFileIgnoringCase (const juce::Array<kestorpad::BrowserEntry>& entries,
                                                              const juce::File& file)
{
    for (int i = 0; i < entries.size(); ++i)
        if (samePathIgnoringCase (entries.getReference (i).file, file))
            return i;

    return -1;
}

void NewProjectAudioProcessorEditor::browserBackClicked()
{
    // The entry leaves the history as soon as it is requested. Passing false keeps the folder
    // being left from being stored, or repeated clicks would swing between two folders.
    if (! browserBackHistory.isEmpty())
        navigateBrowserTo (browserBackHistory.removeAndReturn (browserBackHistory.size() - 1), false, -1);

    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::browserUpClicked()
{
    // The parent, or when it has gone since the listing, its nearest existing ancestor.
    const auto current = kestorpad::FolderRoots::pathOf (browserCurrentFolder);
    const auto parent = kestorpad::FolderRoots::parentOf (current);

    // An empty parent, or one equal to the current path, means the top is reached; no request is
    // made then.
    if (parent.isNotEmpty() && ! parent.equalsIgnoreCase (current))
        navigateBrowserTo (juce::File (parent), true, -1);

    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::previewToggled()
{
    // Affects later clicks only: an audition already started is not stopped here.
    browserAutoPreview = browserPreviewButton.getToggleState();
    focusActiveBrowserList();
}

//==============================================================================
void NewProjectAudioProcessorEditor::browserRowClicked (int column, int row, bool addToBin, bool openFolder)
{
    // Rebuilding a list selects and deselects rows. Without this return, a refresh would audition
    // files and change the active column.
    if (browserRefreshing)
        return;

    // A negative column stands for the BIN list. A row outside the list clears the selection
    // instead of keeping the previous one.
    if (column < 0)
    {
        browserActiveColumn = -1;
        binSelectedRow = juce::isPositiveAndBelow (row, binFiles.size()) ? row : -1;

        if (binSelectedRow >= 0)
            auditionBrowserFile (binFiles[binSelectedRow]);

        updateBrowserButtons();
        return;
    }

    if (column >= numBrowserColumns)
        return;

    // Set before the row is checked, so a click below the last row still makes this column the
    // active one.
    browserActiveColumn = column;
    const auto& entries = browserColumnEntries[(size_t) column];

    if (! juce::isPositiveAndBelow (row, entries.size()))
    {
        updateBrowserButtons();
        return;
    }

    browserColumnSelectedRows[(size_t) column] = row;
    const auto& listed = entries.getReference (row);
    // A copy of the file, because listed refers into browserColumnEntries, which a new listing
    // replaces.
    const auto entry = listed.file;

    if (listed.isFolder)
    {
        // Forgotten so that addSelectedToBin cannot fall back on a file chosen before this folder.
        browserSelectedFile = juce::File();

        if (openFolder)
        {
            // The contents of a folder belong in the column to its right. Of four columns, 0 to 2
            // pass their own number; column 3 has no neighbour and passes -1.
            navigateBrowserTo (entry, true, column < numBrowserColumns - 1 ? column : -1);
            return;
        }

        browserPathBar.setPath (kestorpad::FolderRoots::pathOf (browserCurrentFolder));
    }
    else
    {
        const auto path = entry.getFullPathName();

        browserSelectedFile = entry;
        browserPathBar.setPath (kestorpad::FolderRoots::pathOf (browserCurrentFolder));
        auditionBrowserFile (path);

        if (addToBin)
        {
            // Returns without updating the buttons, as restoreBrowserFocus does that once the
            // addition has ended and the BIN is up to date.
            addFilesToBin (juce::StringArray (path), [this, column] { restoreBrowserFocus (column); }, true);
            return;
        }
    }

    updateBrowserButtons();
}

void NewProjectAudioProcessorEditor::browserRowDoubleClicked (int column, int row)
{
    if (browserRefreshing)
        return;

    if (column < 0)
    {
        browserRowClicked (-1, row, false, false);
        return;
    }

    // Checked here although browserRowClicked checks too, because the entry is read before that
    // call.
    if (column >= numBrowserColumns || ! juce::isPositiveAndBelow (row, browserColumnEntries[(size_t) column].size()))
        return;

    const auto isFolder = browserColumnEntries[(size_t) column].getReference (row).isFolder;
    // Repeats the click with one flag set: a file goes to the BIN, a folder is opened.
    browserRowClicked (column, row, ! isFolder, isFolder);
}

void NewProjectAudioProcessorEditor::auditionBrowserFile (const juce::String& path)
{
    // With PREVIEW off a click only selects; no file is read.
    if (! browserAutoPreview)
        return;

    const auto hostRate = audioProcessor.currentSampleRate.load();

    startFileJob (Lane::preview, [this, path, hostRate] (kestorpad::FileJobContext&) -> kestorpad::FileWorker::Apply
    {
        auto error = std::make_shared<juce::String>();
        // Read in the job, so a slow disk does not hold up the click. The error text is shared
        // because the returned function needs it after this body has ended.
        std::shared_ptr<FilePreview::Buffer> audio (NewProjectAudioProcessor::readBrowserPreview (path, hostRate, error.get()));

        return [this, audio, error]
        {
            // publish gets a unique_ptr, which a shared_ptr cannot hand over, so the buffer's
            // contents are moved into a new one. No audio and no error text means that nothing is
            // shown.
            if (audio != nullptr)
                audioProcessor.filePreview.publish (std::make_unique<FilePreview::Buffer> (std::move (*audio)));
            else if (error->isNotEmpty())
                showStatusMessage (true, *error);
        };
    }, "Reading file");
}

//==============================================================================
juce::ListBox* NewProjectAudioProcessorEditor::getBrowserList (int column) const
{
    // Negative means the BIN list; a column past the last gives null, which focusActiveBrowserList
    // tests for.
    if (column < 0)
        return browserBinList.get();

    return column < numBrowserColumns ? browserColumnLists[(size_t) column].get() : nullptr;
}

void NewProjectAudioProcessorEditor::focusActiveBrowserList()
{
    if (! sampleBrowserVisible)
        return;

    // First choice is the active list, then the rightmost visible column with a selected row, then
    // the first column.
    if (auto* active = getBrowserList (browserActiveColumn); active != nullptr && active->isVisible())
    {
        grabFocusIfShowing (*active);
        return;
    }

    // Searches from the right, the deepest level: with rows selected in columns 0 and 2, column 2
    // gets the focus.
    for (int column = numBrowserColumns; --column >= 0;)
    {
        auto& list = *browserColumnLists[(size_t) column];

        if (list.isVisible() && browserColumnSelectedRows[(size_t) column] >= 0)
        {
            grabFocusIfShowing (list);
            return;
        }
    }

    if (browserColumnLists[0]->isVisible())
        grabFocusIfShowing (*browserColumnLists[0]);
}

void NewProjectAudioProcessorEditor::grabFocusIfShowing (juce::Component& list)
{
    // Only a component on the screen can take the focus (an editor not yet or no longer on the
    // screen, or one painted off-screen, has nothing to give it to).
    if (list.isShowing())
        list.grabKeyboardFocus();
}

//==============================================================================
bool NewProjectAudioProcessorEditor::isNewBinCandidate (const juce::File& file) const
{
    // Rows hold what their listing found (a listed file is a regular sample file): no file-system call per row.
    const auto path = file.getFullPathName();
    // An empty path means that no file is selected. Judging by the extension alone is enough for
    // the look of a button; addSelectedToBin has the worker test the file itself.
    return path.isNotEmpty() && kestorpad::SampleFileScan::hasSupportedExtension (path) && indexOfPathIgnoringCase (binFiles, path) < 0;
}

// A folder is refused even if its name ends like a sample file.
bool NewProjectAudioProcessorEditor::isNewBinCandidate (const kestorpad::BrowserEntry& entry) const
{
    return ! entry.isFolder && isNewBinCandidate (entry.file);
}

void NewProjectAudioProcessorEditor::updateBrowserButtons()
{
    const auto canGoUp = browserCanGoUp;

    auto canAddSelected = false;

    if (juce::isPositiveAndBelow (browserActiveColumn, numBrowserColumns))
    {
        const auto& entries = browserColumnEntries[(size_t) browserActiveColumn];
        const auto selected = browserColumnLists[(size_t) browserActiveColumn]->getSelectedRows();

        // One file that can be added is enough, so the search stops at the first.
        for (int i = 0; i < selected.size() && ! canAddSelected; ++i)
            canAddSelected = juce::isPositiveAndBelow (selected[i], entries.size()) && isNewBinCandidate (entries.getReference (selected[i]));
    }

    // Matches the fallback in addSelectedToBin, so the button looks available when only
    // browserSelectedFile would be added.
    canAddSelected = canAddSelected || isNewBinCandidate (browserSelectedFile);

    auto canAddAll = false;

    // Only a column showing the current folder counts, because that is the folder addAllToBin
    // lists. The answer rests on the last listing, while a click reads the folder anew.
    for (size_t c = 0; c < browserColumnEntries.size() && ! canAddAll; ++c)
        if (browserColumnFolders[c] != juce::File() && samePathIgnoringCase (browserColumnFolders[c], browserCurrentFolder))
            for (const auto& entry : browserColumnEntries[c])
                if (isNewBinCandidate (entry))
                {
                    canAddAll = true;
                    break;
                }

    // The same two sources of rows that removeSelectedFromBin uses.
    const auto canRemove = browserBinList->getNumSelectedRows() > 0 || juce::isPositiveAndBelow (binSelectedRow, binFiles.size());

    setBrowserActionAvailable (browserBackButton, ! browserBackHistory.isEmpty());
    setBrowserActionAvailable (browserUpButton, canGoUp);
    setBrowserActionAvailable (browserPlacesButton, true);
    setBrowserActionAvailable (browserPreviewButton, true);
    setBrowserActionAvailable (browserCancelButton, true);
    setBrowserActionAvailable (browserAddSelectedButton, canAddSelected);
    setBrowserActionAvailable (browserAddAllButton, canAddAll);
    setBrowserActionAvailable (browserRemoveButton, canRemove);
    setBrowserActionAvailable (browserClearButton, ! binFiles.isEmpty());
    // The same condition as in loadBinClicked: an empty BIN can still be applied to clear a filled
    // slot.
    setBrowserActionAvailable (browserLoadBinButton, ! binFiles.isEmpty() || ! audioProcessor.getSelectedSampleFiles().isEmpty());
}

// Records availability as a property instead of disabling the button, so clicks still arrive and
// handlers such as browserBackClicked test for themselves.
void NewProjectAudioProcessorEditor::setBrowserActionAvailable (juce::Button& button, bool available)
{
    auto& buttonProperties = button.getProperties();
    const auto* current = buttonProperties.getVarPointer ("browserActionAvailable");

    // Skips the repaint when nothing changed, as this runs for ten buttons on every update. A
    // button without the property yet gets it on the first call, whatever the value.
    if (current != nullptr && (bool) *current == available)
        return;

    buttonProperties.set ("browserActionAvailable", available);
    button.repaint();
}
