/*
 * Reports changed non-parameter state to the host, except during a restore.
 */
#include "PluginProcessor.h"

void NewProjectAudioProcessor::notifyHostOfStateChange()
{
    if (! restoringState.load())
        updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}
