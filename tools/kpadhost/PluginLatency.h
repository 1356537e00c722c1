#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

namespace kpadhost
{
/** The latency the VST3 plug-in itself answers right now (IAudioProcessor::getLatencySamples),
    or -1 when the instance is not a VST3 plug-in. The framework's host copy of the latency
    only changes when the plug-in's restart request has gone through the message loop. */
int latencyAnsweredByPlugin (juce::AudioPluginInstance& instance);
} // namespace kpadhost
