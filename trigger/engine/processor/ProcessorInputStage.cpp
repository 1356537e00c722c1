#include "PluginProcessor.h"

// The first part of the front end: the smoothed input gain, the gain-applied
// input with its frame peak, and the dry delay that aligns the dry signal with
// the hits the look-ahead finds.

void NewProjectAudioProcessor::applyInputGain (const BlockContext& block, SampleFrame& frame,
                                               const float* const* input) noexcept
{
    inputGainSmoothed += (block.inputGainTarget - inputGainSmoothed) * block.inputGainCoefficient;

    for (int c = 0; c < block.numInputChannels; ++c)
    {
        const auto x = input[c][frame.index] * inputGainSmoothed;
        frame.input[(size_t) c] = x;

        const auto magnitude = std::abs (x);
        frame.rawFramePeak = std::max (frame.rawFramePeak, magnitude);

        // A later channel replaces the largest sample only when strictly larger.
        if (magnitude > std::abs (frame.largestInputSample))
            frame.largestInputSample = x;
    }

    frame.display.inputSample = frame.largestInputSample;
}

void NewProjectAudioProcessor::runDryDelay (const BlockContext& block, SampleFrame& frame) noexcept
{
    for (int c = 0; c < block.numInputChannels; ++c)
    {
        auto* ring = historyBuffer.getWritePointer (c);
        frame.dry[(size_t) c] = ring[historyWritePosition];
        ring[historyWritePosition] = frame.input[(size_t) c];
    }

    if (block.numInputChannels == 1)
        frame.dry[1] = frame.dry[0];
}

void NewProjectAudioProcessor::advanceHistoryFill() noexcept
{
    if (historyValidSamples < latencySamples)
        ++historyValidSamples;
}
