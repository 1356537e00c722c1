#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

namespace kpadhost
{
/** Saves the plug-in's state, as the host would store it in a project, to a file. */
bool saveStateToFile (juce::AudioProcessor& plugin, const juce::File& file, juce::String& error);

/** Gives the plug-in a state read from a file, as the host does when it opens a project. */
bool restoreStateFromFile (juce::AudioProcessor& plugin, const juce::File& file, juce::String& error);
} // namespace kpadhost
