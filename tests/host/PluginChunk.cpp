/*
 * Reads and replaces the plug-in's own chunk within the complete state a host saves. Reading takes
 * the current host state, extracts the chunk by format and parses it as XML. Restoring works the
 * other way: it builds a full host state around the given bytes and hands that to
 * setStateInformation, so the plug-in receives it through the same wrapper as a project load. The
 * XML overload converts to bytes first and then uses the same path.
 */
#include "PluginChunk.h"
#include "HostStateFormats.h"

namespace hosttest
{
namespace
{
bool isHostedLv2 (kpadhost::HostedPlugin& plugin)
{
    return plugin.description().pluginFormatName == "LV2";
}

juce::MemoryBlock hostStateOf (kpadhost::HostedPlugin& plugin)
{
    juce::MemoryBlock hostState;
    plugin.processor().getStateInformation (hostState);
    return hostState;
}

std::unique_ptr<juce::XmlElement> vst3HostStateXml (kpadhost::HostedPlugin& plugin)
{
    const auto hostState = hostStateOf (plugin);
    return juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
}

/** The VST3 host state the plug-in saves right now with the chunk in "IComponent" replaced, so
    the wrapper's private data (the host's bypass) stays as it was. */
juce::MemoryBlock vst3StateWithChunkReplaced (kpadhost::HostedPlugin& plugin, const juce::MemoryBlock& chunk)
{
    auto wrapper = vst3HostStateXml (plugin);
    auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

    // An empty block tells restorePluginChunk that there was nowhere to put the chunk; it then
    // leaves the plug-in as it is.
    if (component == nullptr)
        return {};

    // The old text has to go first, because addTextElement appends and would leave two encoded
    // chunks behind each other.
    component->deleteAllTextElements();
    component->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, hostState);
    return hostState;
}
} // namespace

std::unique_ptr<juce::XmlElement> pluginChunkXml (kpadhost::HostedPlugin& plugin)
{
    juce::MemoryBlock chunk;
    const auto hostState = hostStateOf (plugin);
    const auto found = isHostedLv2 (plugin) ? kpadhost::pluginChunkFromLv2State (hostState, chunk)
                                            : kpadhost::pluginChunkFromVst3State (hostState, chunk);
    if (! found)
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

void restorePluginChunk (kpadhost::HostedPlugin& plugin, const juce::MemoryBlock& chunk)
{
    const auto hostState = isHostedLv2 (plugin) ? kpadhost::lv2StateWithPluginChunk (plugin.processor(), chunk)
                                                : vst3StateWithChunkReplaced (plugin, chunk);
    if (hostState.isEmpty())
        return;

    plugin.processor().setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void restorePluginChunk (kpadhost::HostedPlugin& plugin, const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    restorePluginChunk (plugin, chunk);
}
} // namespace hosttest
