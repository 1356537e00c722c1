#include "PluginEditor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;

// The hint table and bubble plug in here: updateHint stores the point and the
// text under it (getHintTextAt) while hintsEnabled, and drawHintBubble draws
// hintText beside hintPosition. Until then "?" only toggles hintsEnabled.
void Editor::updateHint (juce::Point<float>) {}

void Editor::drawHintBubble (juce::Graphics&) {}
