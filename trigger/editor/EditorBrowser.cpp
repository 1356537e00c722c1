#include "PluginEditor.h"
#include "browser/BrowserFileTests.h"
#include "browser/BrowserFolderListing.h"
#include "browser/BrowserLayout.h"
#include "browser/FolderBreadcrumbs.h"
#include "browser/SampleTagOrdering.h"
#include "RegularFile.h"

// The sample browser overlay: opening and closing, the layout, navigation
// with its back history, the four folder columns (four consecutive levels of
// the current path), row clicks, focus and which buttons look available.
// Rows are painted in EditorBrowserRows.cpp; the BIN is EditorBin.cpp.

namespace
{
/** The first existing folder of the candidates, or an empty file. */
juce::File firstExistingFolder (std::initializer_list<juce::String> candidates)
{
    for (const auto& path : candidates)
        if (kestorpad::RegularFile::isFolder (path))
            return juce::File (path);

    return {};
}

bool samePathIgnoringCase (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

//==============================================================================
void NewProjectAudioProcessorEditor::samplesButtonClicked()
{
    if (sampleBrowserVisible)
        closeSampleBrowser (false);
    else
        openSampleBrowser();
}

void NewProjectAudioProcessorEditor::openSampleBrowser()
{
    const auto startFolder = firstExistingFolder ({ browserCurrentFolder.getFullPathName(),
                                                    audioProcessor.getLastDirectory(), juce::String ("/"),
                                                    juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                        .getFullPathName() });

    aboutVisible = false;
    instanceLinkListVisible = false;
    instanceLinkList->setVisible (false);
    sampleBrowserVisible = true;
    favouritesRevisionSeen = NewProjectAudioProcessor::getFavouriteFoldersChangeCount();
    setMainControlsVisible (false);

    browserToast = {};
    refillBinFromProcessor();

    browserBackHistory.clear();
    navigateBrowserTo (startFolder, false, -1);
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

void NewProjectAudioProcessorEditor::hideSampleBrowser()
{
    sampleBrowserVisible = false;
    fileDragOverBrowser = false;
    binPanelArea = {};
    browserHoverColumn = browserHoverRow = -1;
    browserHoverOnStar = false;
    setMainControlsVisible (! aboutVisible && aboutAlpha <= 0.01f);
    repaint (overlayArea);
}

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

    for (size_t c = 0; c < browserColumnLists.size(); ++c)
        browserColumnLists[c]->setBounds (layout.columns[c]);

    binPanelArea = layout.binPanel;
}

//==============================================================================
void NewProjectAudioProcessorEditor::navigateBrowserTo (const juce::File& folder, bool addToHistory, int fromColumn)
{
    if (! kestorpad::RegularFile::isFolder (folder.getFullPathName()))
        return;

    if (! samePathIgnoringCase (folder, browserCurrentFolder))
    {
        if (addToHistory && browserCurrentFolder.isDirectory())
            browserBackHistory.add (browserCurrentFolder);

        browserSelectedFile = juce::File();
    }

    browserCurrentFolder = folder;
    const auto crumbs = kestorpad::getFolderBreadcrumbs (folder.getFullPathName());
    const auto lastCrumb = juce::jmax (crumbs.size() - 1, 0);

    if (fromColumn >= 0 && fromColumn < numBrowserColumns - 1)
    {
        // A folder opened in columns 0 to 2 shows in the next column; the columns stay put.
        const auto parent = folder.getParentDirectory().getFullPathName();
        const auto parentIndex = crumbs.indexOf (parent, true);

        if (parentIndex >= 0)
            browserFirstCrumb = parentIndex - fromColumn;
    }
    else
    {
        browserFirstCrumb = juce::jmax (crumbs.size() - numBrowserColumns, 0);
    }

    browserFirstCrumb = juce::jlimit (0, lastCrumb, browserFirstCrumb);

    refreshBrowserColumns();
    updateBrowserButtons();

    if (sampleBrowserVisible)
        layoutSampleBrowser();
}

void NewProjectAudioProcessorEditor::refreshBrowserColumns()
{
    const auto crumbs = kestorpad::getFolderBreadcrumbs (browserCurrentFolder.getFullPathName());
    browserFirstCrumb = juce::jlimit (0, juce::jmax (crumbs.size() - 1, 0), browserFirstCrumb);
    browserHoverColumn = browserHoverRow = -1;
    browserHoverOnStar = false;

    const juce::ScopedValueSetter<bool> refreshing (browserRefreshing, true);

    for (int column = 0; column < numBrowserColumns; ++column)
    {
        auto& entries = browserColumnEntries[(size_t) column];
        auto& selectedRow = browserColumnSelectedRows[(size_t) column];
        auto& list = *browserColumnLists[(size_t) column];
        const auto crumb = browserFirstCrumb + column;

        entries.clear();
        browserColumnFolders[(size_t) column] = juce::File();
        selectedRow = -1;

        if (juce::isPositiveAndBelow (crumb, crumbs.size()))
        {
            const juce::File folder (crumbs[crumb]);
            browserColumnFolders[(size_t) column] = folder;
            entries = kestorpad::listBrowserFolder (folder);

            // The folder leading on to the next column stays highlighted; in the last
            // level, the audio file selected there.
            if (crumb + 1 < crumbs.size())
                selectedRow = indexOfFileIgnoringCase (entries, juce::File (crumbs[crumb + 1]));
            else if (browserSelectedFile.existsAsFile() && samePathIgnoringCase (browserSelectedFile.getParentDirectory(), folder))
                selectedRow = indexOfFileIgnoringCase (entries, browserSelectedFile);
        }

        list.updateContent();
        list.deselectAllRows();

        if (selectedRow >= 0)
            list.selectRow (selectedRow);

        list.repaint();
    }

    markFavouriteRows();
    browserPathBar.setPath (browserCurrentFolder.getFullPathName());
}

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
    if (! browserBackHistory.isEmpty())
        navigateBrowserTo (browserBackHistory.removeAndReturn (browserBackHistory.size() - 1), false, -1);

    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::browserUpClicked()
{
    if (browserCurrentFolder.isDirectory())
        navigateBrowserTo (browserCurrentFolder.getParentDirectory(), true, -1);

    focusActiveBrowserList();
}

void NewProjectAudioProcessorEditor::previewToggled()
{
    browserAutoPreview = browserPreviewButton.getToggleState();
    focusActiveBrowserList();
}

//==============================================================================
void NewProjectAudioProcessorEditor::browserRowClicked (int column, int row, bool addToBin, bool openFolder)
{
    if (browserRefreshing)
        return;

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

    browserActiveColumn = column;
    const auto& entries = browserColumnEntries[(size_t) column];

    if (! juce::isPositiveAndBelow (row, entries.size()))
    {
        updateBrowserButtons();
        return;
    }

    browserColumnSelectedRows[(size_t) column] = row;
    const auto entry = entries.getReference (row).file;

    if (entry.isDirectory())
    {
        browserSelectedFile = juce::File();

        if (openFolder)
        {
            navigateBrowserTo (entry, true, column < numBrowserColumns - 1 ? column : -1);
            return;
        }

        browserPathBar.setPath (browserCurrentFolder.getFullPathName());
    }
    else
    {
        const auto path = entry.getFullPathName();

        if (! kestorpad::isSupportedSampleFile (path))
            return;

        browserSelectedFile = entry;
        browserPathBar.setPath (browserCurrentFolder.getFullPathName());
        auditionBrowserFile (path);

        if (addToBin)
        {
            addFilesToBin (juce::StringArray (path));
            browserActiveColumn = column;
            updateBrowserButtons();
            focusActiveBrowserList();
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

    if (column >= numBrowserColumns || ! juce::isPositiveAndBelow (row, browserColumnEntries[(size_t) column].size()))
        return;

    const auto isFolder = browserColumnEntries[(size_t) column].getReference (row).file.isDirectory();
    browserRowClicked (column, row, ! isFolder, isFolder);
}

void NewProjectAudioProcessorEditor::auditionBrowserFile (const juce::String& path)
{
    if (! browserAutoPreview)
        return;

    juce::String error;
    if (! audioProcessor.loadBrowserPreview (path, &error) && error.isNotEmpty())
        showStatusMessage (true, error);
}

//==============================================================================
juce::ListBox* NewProjectAudioProcessorEditor::getBrowserList (int column) const
{
    if (column < 0)
        return browserBinList.get();

    return column < numBrowserColumns ? browserColumnLists[(size_t) column].get() : nullptr;
}

void NewProjectAudioProcessorEditor::focusActiveBrowserList()
{
    if (! sampleBrowserVisible)
        return;

    if (auto* active = getBrowserList (browserActiveColumn); active != nullptr && active->isVisible())
    {
        grabFocusIfShowing (*active);
        return;
    }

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
    const auto path = file.getFullPathName();
    return kestorpad::isSupportedSampleFile (path) && indexOfPathIgnoringCase (binFiles, path) < 0;
}

void NewProjectAudioProcessorEditor::updateBrowserButtons()
{
    const auto parent = browserCurrentFolder.getParentDirectory();
    const auto canGoUp = browserCurrentFolder.isDirectory() && parent.isDirectory()
                      && ! samePathIgnoringCase (parent, browserCurrentFolder);

    auto canAddSelected = false;

    if (juce::isPositiveAndBelow (browserActiveColumn, numBrowserColumns))
    {
        const auto& entries = browserColumnEntries[(size_t) browserActiveColumn];
        const auto selected = browserColumnLists[(size_t) browserActiveColumn]->getSelectedRows();

        for (int i = 0; i < selected.size() && ! canAddSelected; ++i)
            canAddSelected = juce::isPositiveAndBelow (selected[i], entries.size()) && isNewBinCandidate (entries.getReference (selected[i]).file);
    }

    canAddSelected = canAddSelected || isNewBinCandidate (browserSelectedFile);

    auto canAddAll = false;

    for (size_t c = 0; c < browserColumnEntries.size() && ! canAddAll; ++c)
        if (browserColumnFolders[c] != juce::File() && samePathIgnoringCase (browserColumnFolders[c], browserCurrentFolder))
            for (const auto& entry : browserColumnEntries[c])
                if (isNewBinCandidate (entry.file))
                {
                    canAddAll = true;
                    break;
                }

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
    setBrowserActionAvailable (browserLoadBinButton, ! binFiles.isEmpty() || ! audioProcessor.getSelectedSampleFiles().isEmpty());
}

void NewProjectAudioProcessorEditor::setBrowserActionAvailable (juce::Button& button, bool available)
{
    auto& buttonProperties = button.getProperties();
    const auto* current = buttonProperties.getVarPointer ("browserActionAvailable");

    if (current != nullptr && (bool) *current == available)
        return;

    buttonProperties.set ("browserActionAvailable", available);
    button.repaint();
}
