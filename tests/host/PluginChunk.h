#pragma once
#include "HostedPlugin.h"
#include <memory>

// The plug-in's own state chunk inside the host's state, in either format the plug-in is hosted
// in (see kpadhost's HostStateFormats).
namespace hosttest
{
/** The chunk the plug-in saves right now, as XML; nullptr when the host state holds none. */
std::unique_ptr<juce::XmlElement> pluginChunkXml (kpadhost::HostedPlugin& plugin);

/** Gives the plug-in these chunk bytes the way a host restores a project. */
void restorePluginChunk (kpadhost::HostedPlugin& plugin, const juce::MemoryBlock& chunk);

/** The same for a chunk built from XML. */
void restorePluginChunk (kpadhost::HostedPlugin& plugin, const juce::XmlElement& xml);
} // namespace hosttest
