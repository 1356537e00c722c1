#include "PluginEditor.h"

// Relinking a missing sample: a file chooser for the cell, then the
// processor's relink. Not built yet.

void NewProjectAudioProcessorEditor::locateMissingSample (int, int, int) {}
void NewProjectAudioProcessorEditor::relinkMissingSample (const juce::FileChooser&, int, int, int) {}
