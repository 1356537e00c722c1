/*
 * Links a list box to the editor's browser: it answers row queries from the editor's entries and
 * passes selection, clicks and the return key on to browserRowClicked or browserRowDoubleClicked.
 * Each click is first noted in the editor's browserRowDoubleClicks, which later decides whether a
 * reported double-click is real. A file row acts through the selection change, a folder row
 * through the click that follows.
 */
#include "SampleBrowserColumnModel.h"

NewProjectAudioProcessorEditor::SampleBrowserColumnModel::SampleBrowserColumnModel (NewProjectAudioProcessorEditor& owner,
                                                                                    int columnIndex)
    : editor (owner), column (columnIndex)
{
}

// The pointer leads into the editor's own entry array, so use it at once and don't keep it across
// a change of the listing. Null means no such column or row, which also covers the BIN.
const juce::File* NewProjectAudioProcessorEditor::SampleBrowserColumnModel::getColumnEntry (int row) const
{
    if (column < 0 || column >= numBrowserColumns)
        return nullptr;

    const auto& entries = editor.browserColumnEntries[(size_t) column];
    return juce::isPositiveAndBelow (row, entries.size()) ? &entries.getReference (row).file : nullptr;
}

bool NewProjectAudioProcessorEditor::SampleBrowserColumnModel::isFolderRow (int row) const
{
    // What the listing found: a status call here would wait on a slow or hung share.
    if (column < 0 || column >= numBrowserColumns)
        return false;

    const auto& entries = editor.browserColumnEntries[(size_t) column];
    return juce::isPositiveAndBelow (row, entries.size()) && entries.getReference (row).isFolder;
}

// The BIN stores paths directly, while a column takes them from its file entry; a row outside the
// column gives an empty string.
juce::String NewProjectAudioProcessorEditor::SampleBrowserColumnModel::getRowPath (int row) const
{
    if (isBinList())
        return editor.binFiles[row];

    const auto* entry = getColumnEntry (row);
    return entry != nullptr ? entry->getFullPathName() : juce::String();
}

int NewProjectAudioProcessorEditor::SampleBrowserColumnModel::getNumRows()
{
    if (isBinList())
        return editor.binFiles.size();

    return column < numBrowserColumns ? editor.browserColumnEntries[(size_t) column].size() : 0;
}

void NewProjectAudioProcessorEditor::SampleBrowserColumnModel::paintListBoxItem (int row, juce::Graphics& g, int width,
                                                                                 int height, bool selected)
{
    editor.paintBrowserRow (column, row, g, width, height, selected);
}

void NewProjectAudioProcessorEditor::SampleBrowserColumnModel::selectedRowsChanged (int lastRowSelected)
{
    editor.browserRowClicked (column, lastRowSelected, false, false);
}

void NewProjectAudioProcessorEditor::SampleBrowserColumnModel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // Noted before the click acts: opening a folder can change what this row shows.
    editor.browserRowDoubleClicks.pressed (column, getRowPath (row), event.mouseDownTime, event.getNumberOfClicks());

    // The star is tested before the refresh check below, so favourites can be toggled while the
    // browser is refreshing.
    if (! isBinList() && editor.isOverFavouriteStar (column, row, event.getPosition()))
    {
        if (const auto* folder = getColumnEntry (row))
            editor.audioProcessor.toggleListedFavouriteFolder (folder->getFullPathName());

        // One folder may be listed in more than one column, so the marks are renewed and all
        // column lists repainted, not just this one.
        editor.markFavouriteRows();

        for (auto& list : editor.browserColumnLists)
            list->repaint();

        editor.focusActiveBrowserList();
        // Leaving here keeps a star click from also opening the folder.
        return;
    }

    if (editor.browserRefreshing)
        return;

    if (isBinList())
    {
        editor.browserRowClicked (-1, row, false, false);
        return;
    }

    // A single click opens a folder; a file row was handled by the selection change.
    if (isFolderRow (row))
        editor.browserRowClicked (column, row, false, true);
}

void NewProjectAudioProcessorEditor::SampleBrowserColumnModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent& event)
{
    // Two quick clicks at one spot whose first one changed the row there (a folder opened from
    // the right-most column moves the columns) are two single clicks, both handled already.
    if (! editor.browserRowDoubleClicks.isDoubleClick (column, getRowPath (row), event.mouseDownTime))
        return;

    // Both presses have already toggled the star through listBoxItemClicked; going on would open
    // the row as well.
    if (! isBinList() && editor.isOverFavouriteStar (column, row, event.getPosition()))
        return;

    editor.browserRowDoubleClicked (column, row);
}

void NewProjectAudioProcessorEditor::SampleBrowserColumnModel::returnKeyPressed (int lastRowSelected)
{
    if (editor.browserRefreshing)
        return;

    if (isBinList())
    {
        editor.browserRowClicked (-1, lastRowSelected, true, false);
        return;
    }

    // Also covers a return key press with no row selected, where the row is -1. A file sets the
    // third argument and a folder the fourth, the one a single click uses to open it.
    if (getColumnEntry (lastRowSelected) != nullptr)
    {
        const auto isFolder = isFolderRow (lastRowSelected);
        editor.browserRowClicked (column, lastRowSelected, ! isFolder, isFolder);
    }
}
