#pragma once
#include "BusLayouts.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace kpadhost
{
class HostedPlugin;

/** Pieces of the machine-readable report kpadhost prints, as JSON-ready values. */
juce::var describeClass (const juce::PluginDescription&);
juce::var describeBuses (juce::AudioProcessor&);
juce::var describeLayoutProbes (const std::vector<LayoutProbe>&);

/** "mono + sidechain disabled -> mono" */
juce::String describeLayout (const LayoutProbe&);
juce::var describeParameters (juce::AudioProcessor&);
juce::var describeParameter (juce::AudioProcessorParameter&);

/** Peak as a linear value and in dB (null for silence). */
juce::var describeLevel (float peak);

/** Helper for building JSON objects in one expression. */
class JsonObject
{
public:
    JsonObject() : object (new juce::DynamicObject()) {}
    JsonObject& with (const juce::Identifier& name, const juce::var& value) { object->setProperty (name, value); return *this; }
    operator juce::var() const { return juce::var (object.get()); }

private:
    juce::DynamicObject::Ptr object;
};
} // namespace kpadhost
