#include "PluginEditor.h"

// The indicator strip: RR MODE, RR RESET, PHASE, LINK, HPF, LPF, WAVE and
// NAME cells, which double as controls. Not built yet.

void NewProjectAudioProcessorEditor::paintIndicatorStrip (juce::Graphics&, juce::Rectangle<int>) {}
void NewProjectAudioProcessorEditor::paintIndicatorCell (juce::Graphics&, juce::Rectangle<int>, const juce::String&,
                                                         const juce::String&, bool) {}
void NewProjectAudioProcessorEditor::paintFilterIndicator (juce::Graphics&, juce::Rectangle<int>, const juce::String&,
                                                           const juce::String&, const char*) {}

NewProjectAudioProcessorEditor::IndicatorCell NewProjectAudioProcessorEditor::getIndicatorAt (juce::Point<float>) const
{
    return IndicatorCell::none;
}

void NewProjectAudioProcessorEditor::indicatorPressed (IndicatorCell, const juce::MouseEvent&) {}
void NewProjectAudioProcessorEditor::filterIndicatorDragged (const juce::MouseEvent&) {}
void NewProjectAudioProcessorEditor::filterIndicatorReleased() {}
void NewProjectAudioProcessorEditor::cycleChoiceParameter (const char*) {}
bool NewProjectAudioProcessorEditor::switchInstanceLinkOff() { return false; }
