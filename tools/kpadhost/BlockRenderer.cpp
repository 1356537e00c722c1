/*
 * Renders plug-ins block by block over one timeline and collects their output. renderSideBySide
 * drives it: it makes the output buffers, then asks for a block size and renders that block until
 * all frames are done. In a block, each plug-in that is not skipped gets its input copied into its
 * own scratch buffer, processes it in place and has its main output bus copied to the same frames
 * of its output.
 */
#include "BlockRenderer.h"
#include "HostPlayHead.h"

namespace kpadhost
{
namespace
{
/** Copies frames [start, start + n) of a source channel into `dest`: missing frames are
    silent, or, when looping, the source starts over. */
void readFrames (float* dest, const juce::AudioBuffer<float>& source, int channel, int start, int n, bool loop) noexcept
{
    const auto length = source.getNumSamples();

    // An empty source takes this way even when looping, as start % length would divide by zero.
    if (! loop || length == 0)
    {
        // With 1000 source frames, start 768 and n 512, 232 frames are copied; the other 280 keep
        // the zeros fillBus wrote. A start past the end gives 0.
        const auto available = juce::jlimit (0, n, length - start);

        if (available > 0)
            juce::FloatVectorOperations::copy (dest, source.getReadPointer (channel, start), available);

        return;
    }

    // The same numbers when looping: 232 frames from position 768, then 280 from position 0. A
    // source shorter than the block goes round several times.
    for (int done = 0, position = start % length; done < n; position = 0)
    {
        const auto chunk = juce::jmin (n - done, length - position);
        juce::FloatVectorOperations::copy (dest + done, source.getReadPointer (channel, position), chunk);
        done += chunk;
    }
}

/** Fills a bus's channels of the host buffer from its source. A source with fewer channels
    repeats its last channel. */
void fillBus (juce::AudioBuffer<float>& hostBuffer, int firstChannel, int numChannels,
              const juce::AudioBuffer<float>* source, int start, int n, bool loop) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* dest = hostBuffer.getWritePointer (firstChannel + c);
        juce::FloatVectorOperations::clear (dest, n);

        if (source != nullptr && source->getNumChannels() > 0)
            readFrames (dest, *source, juce::jmin (c, source->getNumChannels() - 1), start, n, loop);
    }
}
} // namespace

// The plug-ins and the audio buffers the request points to stay the caller's and must outlive the
// rendering. The skip flags start as false.
SideBySideRenderer::SideBySideRenderer (std::vector<juce::AudioProcessor*> pluginsToRun, const RenderRequest& r,
                                        HostPlayHead* head)
    : plugins (std::move (pluginsToRun)), request (r), playHead (head),
      skipped (std::make_unique<std::atomic<bool>[]> (plugins.size()))
{
    // A block size of 0 would make nextBlockSize return 0, and renderSideBySide would never come
    // to its end.
    request.blockSize = juce::jmax (1, request.blockSize);

    for (auto* plugin : plugins)
    {
        // Input and output share one buffer, so it needs the larger count: stereo main and
        // sidechain in with stereo out take 4 channels.
        const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels(), 1);
        scratch.emplace_back (channels, request.blockSize);
        plugin->setPlayHead (playHead);
    }
}

std::vector<juce::AudioBuffer<float>> SideBySideRenderer::makeOutputs (int frames) const
{
    std::vector<juce::AudioBuffer<float>> outputs;

    for (auto* plugin : plugins)
    {
        outputs.emplace_back (juce::jmax (1, plugin->getChannelCountOfBus (false, 0)), frames);
        outputs.back().clear();
    }

    return outputs;
}

int SideBySideRenderer::nextBlockSize (int framesLeft) noexcept
{
    // Hosts may pass any block size up to the prepared one.
    const auto& pattern = request.blockPattern;
    // Call this once per block, as each call moves the pattern on. A pattern of 64 and 1000 with
    // block size 512 gives 64, 512, 64 and so on.
    const auto wanted = pattern.empty() ? request.blockSize
                                        : juce::jlimit (1, request.blockSize, pattern[patternIndex++ % pattern.size()]);
    return juce::jmin (wanted, framesLeft);
}

void SideBySideRenderer::renderBlock (int start, int n, std::vector<juce::AudioBuffer<float>>& outputs) noexcept
{
    AudioThreadCounts::beginBlock();

    for (size_t i = 0; i < plugins.size(); ++i)
        if (! skipped[i].load())
            processOne (i, start, n, outputs[i]);

    // Moves only after the last plug-in, so that all of them see the same position within a block.
    if (playHead != nullptr)
        playHead->advance (n);

    counts.endBlock();
    blocksRendered.fetch_add (1);
}

void SideBySideRenderer::skipPlugin (size_t index) noexcept
{
    // The flag is read just before each plug-in's turn, and a processBlock under way is not waited
    // for. Once getBlocksRendered has risen above a value read after this call, the plug-in is no
    // longer called.
    if (index < plugins.size())
        skipped[index].store (true);
}

void SideBySideRenderer::processOne (size_t index, int start, int n, juce::AudioBuffer<float>& output) noexcept
{
    auto& plugin = *plugins[index];
    const auto* own = index < request.instanceInputs.size() ? request.instanceInputs[index] : nullptr;
    const auto* mainInput = own != nullptr ? own : request.mainInput;

    // Wraps the first n frames of the scratch, so n must not exceed the block size.
    juce::AudioBuffer<float> block (scratch[index].getArrayOfWritePointers(), scratch[index].getNumChannels(), n);
    // The scratch still holds what the plug-in left there in the block before, which would
    // otherwise reach channels that no bus fills.
    block.clear();

    fillBus (block, plugin.getChannelIndexInProcessBlockBuffer (true, 0, 0), plugin.getChannelCountOfBus (true, 0),
             mainInput, start, n, request.loopInputs);

    if (plugin.getBusCount (true) > 1)
    {
        const auto sideChannels = plugin.getChannelCountOfBus (true, 1);

        if (sideChannels > 0)
            fillBus (block, plugin.getChannelIndexInProcessBlockBuffer (true, 1, 0), sideChannels,
                     request.sidechainInput, start, n, request.loopInputs);
    }

    juce::MidiBuffer midi;
    plugin.processBlock (block, midi);

    for (int c = 0; c < output.getNumChannels(); ++c)
        output.copyFrom (c, start, block, plugin.getChannelIndexInProcessBlockBuffer (false, 0, c), 0, n);
}

std::vector<juce::AudioBuffer<float>> renderSideBySide (const std::vector<juce::AudioProcessor*>& plugins,
                                                        const RenderRequest& request,
                                                        HostPlayHead* playHead,
                                                        AudioThreadCounts* counts)
{
    SideBySideRenderer renderer (plugins, request, playHead);
    auto outputs = renderer.makeOutputs (request.totalFrames);

    for (int start = 0, n = 0; start < request.totalFrames; start += n)
    {
        n = renderer.nextBlockSize (request.totalFrames - start);
        renderer.renderBlock (start, n, outputs);
    }

    if (counts != nullptr)
        *counts = renderer.getCounts();

    // The play head is the caller's and may go before the plug-ins do: none keeps it past the
    // render (the framework's LV2 host reads it even in the block a later preparation runs).
    for (auto* plugin : plugins)
        plugin->setPlayHead (nullptr);

    return outputs;
}
} // namespace kpadhost
