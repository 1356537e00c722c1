#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

namespace kpadhost
{
/** The VST3 parameter id a JUCE plug-in gives a parameter with this string id. */
juce::uint32 vst3IdForParameterId (const juce::String& parameterId);

/** Finds a hosted parameter by the plug-in's string id ("mix"), by its numeric VST3 id, or
    "host-bypass" for the bypass parameter the host controls. Null when there is none. */
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& key);

/** Sets a normalised value the way a host automates it: begin, set, end of a gesture. */
void setAsHostGesture (juce::AudioProcessorParameter& parameter, float normalisedValue);

/** One "key=value" parameter request from the command line or a test. `value` is normalised
    0..1 unless `isText`, in which case the plug-in turns the text into the value. */
struct ParameterRequest
{
    juce::String key, value;
    bool isText = false;
    int instance = 0;   // 0 applies to every instance, k to the k-th one only
};

/** Applies a request; returns an empty string or a message saying why it was refused. */
juce::String applyParameterRequest (juce::AudioProcessor& plugin, const ParameterRequest& request);
} // namespace kpadhost
