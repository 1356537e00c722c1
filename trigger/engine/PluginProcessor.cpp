/*
 * Sets the processor's default bus layout and supplies the factory the plug-in wrapper calls.
 */
#include "PluginProcessor.h"

// Sidechain starts disabled, so it has no channels until the host enables it.
NewProjectAudioProcessor::NewProjectAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

// The caller owns and deletes the returned instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new NewProjectAudioProcessor(); }
