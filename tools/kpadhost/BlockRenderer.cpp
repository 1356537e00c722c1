#include "BlockRenderer.h"
#include "HostPlayHead.h"

namespace kpadhost
{
namespace
{
/** Copies frames [start, start + n) of a bus's source into the bus's channels of the host
    buffer. A source with fewer channels repeats its last channel; missing frames are silent. */
void fillBus (juce::AudioBuffer<float>& hostBuffer, int firstChannel, int numChannels,
              const juce::AudioBuffer<float>* source, int start, int n)
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* dest = hostBuffer.getWritePointer (firstChannel + c);
        juce::FloatVectorOperations::clear (dest, n);

        if (source == nullptr || source->getNumChannels() == 0)
            continue;

        const auto available = juce::jlimit (0, n, source->getNumSamples() - start);
        const auto sourceChannel = juce::jmin (c, source->getNumChannels() - 1);

        if (available > 0)
            juce::FloatVectorOperations::copy (dest, source->getReadPointer (sourceChannel, start), available);
    }
}

void processOneBlock (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& scratch,
                      juce::AudioBuffer<float>& output, const RenderRequest& request,
                      const juce::AudioBuffer<float>* mainInput, int start, int n)
{
    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), n);
    block.clear();

    const auto mainChannels = plugin.getChannelCountOfBus (true, 0);
    fillBus (block, plugin.getChannelIndexInProcessBlockBuffer (true, 0, 0), mainChannels,
             mainInput, start, n);

    if (plugin.getBusCount (true) > 1)
    {
        const auto sideChannels = plugin.getChannelCountOfBus (true, 1);

        if (sideChannels > 0)
            fillBus (block, plugin.getChannelIndexInProcessBlockBuffer (true, 1, 0), sideChannels,
                     request.sidechainInput, start, n);
    }

    juce::MidiBuffer midi;
    plugin.processBlock (block, midi);

    for (int c = 0; c < output.getNumChannels(); ++c)
        output.copyFrom (c, start, block, plugin.getChannelIndexInProcessBlockBuffer (false, 0, c), 0, n);
}
} // namespace

std::vector<juce::AudioBuffer<float>> renderSideBySide (const std::vector<juce::AudioProcessor*>& plugins,
                                                        const RenderRequest& request,
                                                        HostPlayHead* playHead)
{
    const auto blockSize = juce::jmax (1, request.blockSize);
    std::vector<juce::AudioBuffer<float>> outputs;
    std::vector<juce::AudioBuffer<float>> scratch;

    for (auto* plugin : plugins)
    {
        const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels(), 1);
        scratch.emplace_back (channels, blockSize);
        outputs.emplace_back (juce::jmax (1, plugin->getChannelCountOfBus (false, 0)), request.totalFrames);
        outputs.back().clear();
        plugin->setPlayHead (playHead);
    }

    size_t patternIndex = 0;

    for (int start = 0, n = 0; start < request.totalFrames; start += n)
    {
        // Hosts may pass any block size up to the prepared one.
        const auto wanted = request.blockPattern.empty()
                                ? blockSize
                                : juce::jlimit (1, blockSize, request.blockPattern[patternIndex++ % request.blockPattern.size()]);
        n = juce::jmin (wanted, request.totalFrames - start);

        for (size_t i = 0; i < plugins.size(); ++i)
        {
            const auto* own = i < request.instanceInputs.size() ? request.instanceInputs[i] : nullptr;
            processOneBlock (*plugins[i], scratch[i], outputs[i], request, own != nullptr ? own : request.mainInput, start, n);
        }

        if (playHead != nullptr)
            playHead->advance (n);
    }

    return outputs;
}
} // namespace kpadhost
