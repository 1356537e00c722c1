/*
 * Moves plug-in state between a processor and a file. Saving writes the bytes the plug-in returns;
 * restoring checks the file, converts its content if it came from the other plug-in format, and
 * only then touches the plug-in. Both report failure by returning false with a message in error,
 * which is left alone on success.
 */
#include "PluginStateFile.h"
#include "HostStateFormats.h"

namespace kpadhost
{
namespace
{
// 67,108,864 bytes; a file of exactly this size is still accepted.
constexpr juce::int64 maxStateBytes = 64 * 1024 * 1024;

juce::String formatOf (juce::AudioProcessor& plugin)
{
    // A processor that is not a hosted instance has an empty format, so its state is never
    // converted.
    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&plugin);
    return instance != nullptr ? instance->getPluginDescription().pluginFormatName : juce::String();
}

/** A project saved with the plug-in in the other format still names the same plug-in chunk: the
    state is handed over in the form this plug-in's host keeps. */
juce::MemoryBlock inThisHostsForm (juce::AudioProcessor& plugin, const juce::MemoryBlock& state)
{
    juce::MemoryBlock chunk;
    const auto format = formatOf (plugin);

    // Conversion needs both a matching host format and a chunk found in the other format's state;
    // otherwise the bytes pass through unchanged.
    if (format == "LV2" && pluginChunkFromVst3State (state, chunk))
        return lv2StateWithPluginChunk (plugin, chunk);

    if (format == "VST3" && pluginChunkFromLv2State (state, chunk))
        return vst3StateWithPluginChunk (chunk);

    return state;
}
}

bool saveStateToFile (juce::AudioProcessor& plugin, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);

    // Must come before the write: replaceWithData with no bytes deletes the existing file.
    if (state.isEmpty())
    {
        error = "the plug-in returned an empty state";
        return false;
    }

    if (! file.replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

bool restoreStateFromFile (juce::AudioProcessor& plugin, const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile() || file.getSize() == 0 || file.getSize() > maxStateBytes)
    {
        error = "no usable state file at " + file.getFullPathName();
        return false;
    }

    juce::MemoryBlock state;

    if (! file.loadFileAsData (state))
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    const auto handedOver = inThisHostsForm (plugin, state);

    // Checked after conversion, since a nonempty file can still yield nothing for this plug-in.
    if (handedOver.isEmpty())
    {
        error = "the " + formatOf (plugin) + " plug-in keeps no state that " + file.getFullPathName() + " could fill";
        return false;
    }

    plugin.setStateInformation (handedOver.getData(), (int) handedOver.getSize());
    return true;
}
} // namespace kpadhost
