#include "PluginEditor.h"

// The about overlay over the matrix and scope. Not built yet.

void NewProjectAudioProcessorEditor::paintAboutOverlay (juce::Graphics&, juce::Rectangle<int>, float) {}
