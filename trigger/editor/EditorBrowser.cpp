#include "PluginEditor.h"

// The sample browser overlay: four folder columns, the path bar, navigation,
// row painting and hover. Not built yet: SAMPLES opens nothing.

void NewProjectAudioProcessorEditor::samplesButtonClicked() {}
void NewProjectAudioProcessorEditor::openSampleBrowser() {}
void NewProjectAudioProcessorEditor::cancelSampleBrowser() {}
void NewProjectAudioProcessorEditor::layoutSampleBrowser() {}
void NewProjectAudioProcessorEditor::navigateBrowserTo (const juce::File&, bool, int) {}
void NewProjectAudioProcessorEditor::refreshBrowserColumns() {}
void NewProjectAudioProcessorEditor::updateBrowserButtons() {}
void NewProjectAudioProcessorEditor::setBrowserActionAvailable (juce::Button&, bool) {}
void NewProjectAudioProcessorEditor::updateBrowserHover (juce::Point<int>) {}
void NewProjectAudioProcessorEditor::paintBrowserRow (int, int, juce::Graphics&, int, int, bool) {}
void NewProjectAudioProcessorEditor::browserRowClicked (int, int, bool, bool) {}
void NewProjectAudioProcessorEditor::browserRowDoubleClicked (int, int) {}
void NewProjectAudioProcessorEditor::focusActiveBrowserList() {}
void NewProjectAudioProcessorEditor::browserBackClicked() {}
void NewProjectAudioProcessorEditor::browserUpClicked() {}
void NewProjectAudioProcessorEditor::previewToggled() {}
