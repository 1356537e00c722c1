/*
 * Reaches through JUCE's instance to the VST3 component and asks its processor interface for the
 * latency directly.
 */
#include "PluginLatency.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace kpadhost
{
int latencyAnsweredByPlugin (juce::AudioPluginInstance& instance)
{
    auto* component = static_cast<Steinberg::Vst::IComponent*> (instance.getPlatformSpecificData());

    // The cast above is unchecked; the pointer may be used only once the format is known to be
    // VST3.
    if (component == nullptr || instance.getPluginDescription().pluginFormatName != "VST3")
        return -1;

    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    if (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
        || processor == nullptr)
        return -1;

    const auto latency = (int) processor->getLatencySamples();
    // Balances the reference that queryInterface added.
    processor->release();
    return latency;
}
} // namespace kpadhost
