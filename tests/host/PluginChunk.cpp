#include "PluginChunk.h"

namespace hosttest
{
namespace
{
std::unique_ptr<juce::XmlElement> hostStateXml (kpadhost::HostedPlugin& plugin)
{
    juce::MemoryBlock hostState;
    plugin.processor().getStateInformation (hostState);
    return juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
}
} // namespace

std::unique_ptr<juce::XmlElement> pluginChunkXml (kpadhost::HostedPlugin& plugin)
{
    const auto wrapper = hostStateXml (plugin);
    auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        return nullptr;

    juce::MemoryBlock chunk;
    chunk.fromBase64Encoding (component->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

void restorePluginChunk (kpadhost::HostedPlugin& plugin, const juce::MemoryBlock& chunk)
{
    auto wrapper = hostStateXml (plugin);
    auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        return;

    component->deleteAllTextElements();
    component->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, hostState);
    plugin.processor().setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void restorePluginChunk (kpadhost::HostedPlugin& plugin, const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    restorePluginChunk (plugin, chunk);
}
} // namespace hosttest
