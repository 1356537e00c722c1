#include "PluginEditor.h"

// The sample matrix: cells of the active slot coloured by layer, missing and
// disabled marks, the velocity-range bar, flashes and drag outlines.
// Not built yet: the painter draws nothing and no frame lights a cell.

void NewProjectAudioProcessorEditor::paintSampleMatrix (juce::Graphics&, juce::Rectangle<int>) {}

bool NewProjectAudioProcessorEditor::getFilledLayerRange (int& first, int& end)
{
    first = 0;
    end = 0;
    return false;
}

void NewProjectAudioProcessorEditor::updateVelocityRangeLayers() {}

bool NewProjectAudioProcessorEditor::flashCellForFrame (const DisplayFrame&, int) { return false; }
