#include "PluginEditor.h"

// The LINK popup (partner instances for bleed control) and the in-place
// instance-name editor. Not built yet: the popup never opens.

void NewProjectAudioProcessorEditor::toggleInstanceLinkList() {}
void NewProjectAudioProcessorEditor::refreshInstanceLinkList() {}
void NewProjectAudioProcessorEditor::layoutInstanceLinkList() {}
void NewProjectAudioProcessorEditor::paintInstanceLinkPanel (juce::Graphics&) {}
void NewProjectAudioProcessorEditor::paintInstanceLinkRow (int, juce::Graphics&, int, int, bool) {}
void NewProjectAudioProcessorEditor::instanceLinkRowClicked (int) {}
void NewProjectAudioProcessorEditor::beginInstanceNameEdit() {}
void NewProjectAudioProcessorEditor::commitInstanceName() {}
void NewProjectAudioProcessorEditor::cancelInstanceNameEdit() {}
void NewProjectAudioProcessorEditor::instanceNameFocusLost() {}
void NewProjectAudioProcessorEditor::layoutInstanceNameEditor() {}
