#pragma once
#include "PluginEditor.h"

/** The list model of one browser column (0..3) or of the BIN list (-1). It
    holds no state of its own: rows, painting and clicks go to the editor's
    browser, which owns the entries and the lists. */
class NewProjectAudioProcessorEditor::SampleBrowserColumnModel : public juce::ListBoxModel
{
public:
    SampleBrowserColumnModel (NewProjectAudioProcessorEditor& owner, int columnIndex);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    int getColumn() const noexcept { return column; }

private:
    bool isBinList() const noexcept { return column < 0; }
    const juce::File* getColumnEntry (int row) const;
    bool isFolderRow (int row) const;
    juce::String getRowPath (int row) const;

    NewProjectAudioProcessorEditor& editor;
    const int column;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleBrowserColumnModel)
};
