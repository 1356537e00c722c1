#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace kpadhost
{
enum class SidechainMode { disabled, mono, stereo };

/** A buses layout with a mono or stereo main input and output and a sidechain input as given. */
juce::AudioProcessor::BusesLayout makeLayout (bool monoMain, SidechainMode sidechain);

/** A layout with free channel sets, for probing what the plug-in refuses. */
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& mainIn,
                                              const juce::AudioChannelSet& sidechain,
                                              const juce::AudioChannelSet& mainOut);

juce::String describeChannelSet (const juce::AudioChannelSet&);
bool parseSidechainMode (const juce::String& text, SidechainMode& mode);

struct LayoutProbe
{
    juce::AudioChannelSet mainIn, sidechain, mainOut;
    bool accepted = false;
};

/** Asks a plug-in that is not prepared about a fixed set of layouts, the way a host does. */
std::vector<LayoutProbe> probeLayouts (juce::AudioProcessor& plugin);
} // namespace kpadhost
