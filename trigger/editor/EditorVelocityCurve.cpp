#include "PluginEditor.h"

// The velocity-curve panel: the curve of "velocityCurve", a vertical drag
// reshapes it and a double-click resets it. Not built yet.

void NewProjectAudioProcessorEditor::paintVelocityCurve (juce::Graphics&, juce::Rectangle<int>) {}
void NewProjectAudioProcessorEditor::velocityCurvePressed (const juce::MouseEvent&) {}
void NewProjectAudioProcessorEditor::velocityCurveDragged (const juce::MouseEvent&) {}
void NewProjectAudioProcessorEditor::velocityCurveReleased() {}
