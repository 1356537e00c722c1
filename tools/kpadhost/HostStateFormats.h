#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

namespace kpadhost
{
/** The plug-in's own state chunk inside what a host stores for it. The framework's VST3 host
    keeps it as XML "VST3PluginState" in the framework's binary XML form, whose "IComponent" holds
    the chunk in base64, followed by the VST3 wrapper's
    private data; the framework's LV2 host keeps an LV2 state in Turtle whose state string holds
    it in base64. Returns false when `hostState` is not of that kind. */
bool pluginChunkFromVst3State (const juce::MemoryBlock& hostState, juce::MemoryBlock& chunk);
bool pluginChunkFromLv2State (const juce::MemoryBlock& hostState, juce::MemoryBlock& chunk);

/** The LV2 state that gives this hosted LV2 plug-in `chunk`: the state the plug-in saves right
    now with its state string replaced, so everything else stays as the host writes it. Empty
    when the plug-in's state holds no state string. */
juce::MemoryBlock lv2StateWithPluginChunk (juce::AudioProcessor& lv2Plugin, const juce::MemoryBlock& chunk);

/** The framework's VST3 host state that gives a VST3 plug-in `chunk`. */
juce::MemoryBlock vst3StateWithPluginChunk (const juce::MemoryBlock& chunk);
} // namespace kpadhost
