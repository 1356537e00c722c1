#include "PluginEditor.h"

// The editor's own tooltips: after 1.5 s on a control the bubble shows its
// text. Not built yet: the bubble stays hidden.

void NewProjectAudioProcessorEditor::updateTooltip (float, juce::Point<int>) {}

std::optional<NewProjectAudioProcessorEditor::TooltipTarget> NewProjectAudioProcessorEditor::findTooltipAt (juce::Point<int>)
{
    return std::nullopt;
}

juce::Rectangle<int> NewProjectAudioProcessorEditor::getTooltipBubbleBounds (const juce::String&, juce::Rectangle<int>) const
{
    return {};
}
