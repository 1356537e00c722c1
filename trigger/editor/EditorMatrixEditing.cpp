#include "PluginEditor.h"

// Pointer handling over the editor (matrix cells, velocity range, indicator
// cells, velocity curve, overlays), file drops, and the matrix actions of the
// buttons beside the grid. Not built yet: presses, drops and the matrix
// actions do nothing.

void NewProjectAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void NewProjectAudioProcessorEditor::mouseDrag (const juce::MouseEvent&) {}
void NewProjectAudioProcessorEditor::mouseUp (const juce::MouseEvent&) {}

bool NewProjectAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void NewProjectAudioProcessorEditor::fileDragMove (const juce::StringArray&, int, int) {}
void NewProjectAudioProcessorEditor::fileDragExit (const juce::StringArray&) {}
void NewProjectAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}

bool NewProjectAudioProcessorEditor::getMatrixCellAt (juce::Point<int>, int& layer, int& roundRobin)
{
    layer = -1;
    roundRobin = -1;
    return false;
}

bool NewProjectAudioProcessorEditor::hitTestVelocityRange (juce::Point<int>, bool& nearStart)
{
    nearStart = false;
    return false;
}

void NewProjectAudioProcessorEditor::dragVelocityRangeHandle (juce::Point<int>) {}
bool NewProjectAudioProcessorEditor::auditionMatrixCellAt (juce::Point<int>, bool) { return false; }
NewProjectAudioProcessorEditor::CellPathSnapshot NewProjectAudioProcessorEditor::captureCellPaths (int) { return {}; }
void NewProjectAudioProcessorEditor::flashChangedCells (const CellPathSnapshot&, int) {}

void NewProjectAudioProcessorEditor::undoButtonClicked() {}
void NewProjectAudioProcessorEditor::velocityPriorityClicked() {}
void NewProjectAudioProcessorEditor::roundRobinPriorityClicked() {}
void NewProjectAudioProcessorEditor::selectMatrixSlot (int) {}
void NewProjectAudioProcessorEditor::toggleMatrixMode() {}
void NewProjectAudioProcessorEditor::toggleAutoTrim() {}
