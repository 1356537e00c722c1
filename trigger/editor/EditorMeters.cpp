#include "PluginEditor.h"

// The input and output meters drawn from inputMeter and outputMeter, which
// the tick keeps. Not built yet.

void NewProjectAudioProcessorEditor::paintMeters (juce::Graphics&, juce::Rectangle<int>) {}
void NewProjectAudioProcessorEditor::paintMeter (juce::Graphics&, juce::Rectangle<float>, float, float) {}
juce::String NewProjectAudioProcessorEditor::formatDecibels (float) { return {}; }
