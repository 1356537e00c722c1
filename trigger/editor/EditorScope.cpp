#include "PluginEditor.h"

// The detection scope: one column per pixel folded from the drained display
// frames, with threshold lines and voice-start markers. Not built yet.

void NewProjectAudioProcessorEditor::resizeScopeHistory (int) {}
void NewProjectAudioProcessorEditor::addScopeFrame (const DisplayFrame&) {}
void NewProjectAudioProcessorEditor::pushScopeColumn (float, bool, float, float, float, float) {}
void NewProjectAudioProcessorEditor::paintDetectionScope (juce::Graphics&, juce::Rectangle<int>) {}
