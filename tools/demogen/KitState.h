#pragma once
#include "DemoKit.h"
#include <utility>

namespace demogen
{
/** How a kit state names its samples. The matrix form is what the plug-in itself saves: every
    cell with its place. The file-list form is the older one: the plug-in adds the files to the
    active slot as if they were loaded from the browser, placed by their file-name tags. */
enum class KitStateForm { matrix, fileList };

/** A plug-in parameter by its id and its plain value (in the parameter's own units). */
using PlainParameter = std::pair<juce::String, float>;

/** The plug-in's own state chunk (binary XML, as juce::AudioProcessor::copyXmlToBinary writes
    it) that loads `kit`, whose files lie in `folder`, into slot 0's automatic grid, with the
    given parameter values. Auto-trim and auto-phase are off, so the samples play as written. */
juce::MemoryBlock makeKitStateChunk (const std::vector<KitSample>& kit, const juce::File& folder,
                                     double sampleRate, const std::vector<PlainParameter>& parameters,
                                     KitStateForm form);

/** Wraps a plug-in chunk the way a JUCE VST3 host stores it in a project (and kpadhost reads
    with --state-in): a "VST3PluginState" element whose "IComponent" holds the chunk in base64. */
juce::MemoryBlock wrapAsHostState (const juce::MemoryBlock& pluginChunk);
} // namespace demogen
