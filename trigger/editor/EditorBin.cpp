#include "PluginEditor.h"

// The BIN staging list and LOAD BIN. Not built yet.

bool NewProjectAudioProcessorEditor::addFilesToBin (const juce::StringArray&) { return false; }
bool NewProjectAudioProcessorEditor::loadBinIntoActiveSlot (ImportReport*) { return false; }
void NewProjectAudioProcessorEditor::closeSampleBrowser (bool) {}
juce::String NewProjectAudioProcessorEditor::makeBinResultMessage (const ImportReport&, const juce::String&, int) { return {}; }
int NewProjectAudioProcessorEditor::indexOfPathIgnoringCase (const juce::StringArray&, const juce::String&) { return -1; }
void NewProjectAudioProcessorEditor::addSelectedToBin() {}
void NewProjectAudioProcessorEditor::removeSelectedFromBin() {}
void NewProjectAudioProcessorEditor::addAllToBin() {}
void NewProjectAudioProcessorEditor::clearBinClicked() {}
void NewProjectAudioProcessorEditor::loadBinClicked() {}
