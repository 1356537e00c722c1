#pragma once
#include "PluginEditor.h"

/** The rows of the LINK popup: row 0 stands for no partner, row r for the
    editor's linkable instance r - 1. Painting and clicks go to the editor. */
class NewProjectAudioProcessorEditor::InstanceLinkListModel : public juce::ListBoxModel
{
public:
    explicit InstanceLinkListModel (NewProjectAudioProcessorEditor& owner) : editor (owner) {}

    int getNumRows() override { return (int) editor.linkableInstances.size() + 1; }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        editor.paintInstanceLinkRow (row, g, width, height, selected);
    }

    void listBoxItemClicked (int row, const juce::MouseEvent&) override { editor.instanceLinkRowClicked (row); }

private:
    NewProjectAudioProcessorEditor& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstanceLinkListModel)
};
