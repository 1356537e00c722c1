#include "PluginEditor.h"

// Pointer handling over the editor (matrix cells, velocity range, indicator
// cells, velocity curve, overlays), file drops, and the matrix actions of the
// buttons beside the grid. Not built yet beyond the indicator strip and the
// velocity-curve panel: other presses, drops and the matrix actions do nothing.

void NewProjectAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (sampleBrowserVisible || aboutVisible)
        return;

    if (const auto cell = getIndicatorAt (event.position); cell != IndicatorCell::none)
        indicatorPressed (cell, event);
    else if (velocityCurveArea.contains (event.position.toInt()))
        velocityCurvePressed (event);
}

void NewProjectAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (filterDragKind != 0)
        filterIndicatorDragged (event);
    else if (velocityCurveDragActive)
        velocityCurveDragged (event);
}

void NewProjectAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    filterIndicatorReleased();
    velocityCurveReleased();
}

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
