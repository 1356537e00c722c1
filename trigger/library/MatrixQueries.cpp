#include "PluginProcessor.h"
#include "SlotGrids.h"
#include <cmath>

// Read-only questions about the slots. They change nothing; the cell queries
// take matrixMutex for the read, the overview reads the published layer set.

using namespace kestorpad::SlotGrids;

namespace
{
constexpr int overviewPoints = 256;
constexpr float overviewSeconds = 0.05f;

/** The sample with the largest RMS; the first one wins a tie. */
const kestorpad::SampleLayer* findLoudestSample (const kestorpad::LayerSet& set) noexcept
{
    const kestorpad::SampleLayer* loudest = nullptr;
    for (const auto& layer : set.layers)
        for (const auto& sample : layer.samples)
            if (loudest == nullptr || sample.rms > loudest->rms)
                loudest = &sample;
    return loudest;
}

/** Frames the overview spans: 50 ms at the sample's own rate, within the sample. */
int overviewWindow (const kestorpad::SampleLayer& sample, int availableFrames) noexcept
{
    const auto frames = (float) sample.sampleRate * overviewSeconds;
    const auto rounded = std::isfinite (frames) ? std::nearbyint (juce::jlimit (0.0f, 2.0e9f, frames)) : 0.0f;   // ties to even
    return rounded < 1.0f ? 1 : juce::jmin ((int) rounded, availableFrames);
}

/** Of the channel means in [begin, end), the one farthest from zero. */
float peakChannelMean (const juce::AudioBuffer<float>& audio, int channels, juce::int64 begin, juce::int64 end) noexcept
{
    float best = 0.0f;
    for (auto frame = begin; frame < end; ++frame)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += audio.getSample (c, (int) frame);
        const auto mean = sum / (float) channels;
        if (std::abs (mean) > std::abs (best))
            best = mean;
    }
    return juce::jlimit (-1.0f, 1.0f, best);
}

int fillOverview (const kestorpad::SampleLayer& sample, float* values, int maximumPoints) noexcept
{
    const auto channels = juce::jmin (sample.numChannels, sample.audio.getNumChannels());
    const auto frames = juce::jmin (sample.numSamples, sample.audio.getNumSamples());
    if (channels < 1 || frames < 1)
        return 0;

    const auto start = juce::jlimit (0, frames - 1, sample.startOffset);
    const auto window = (juce::int64) overviewWindow (sample, frames - start);
    const auto points = juce::jmin (maximumPoints, overviewPoints);

    for (int i = 0; i < points; ++i)
        values[i] = peakChannelMean (sample.audio, channels, start + i * window / points, start + (i + 1) * window / points);
    return points;
}
} // namespace

bool NewProjectAudioProcessor::isSlotMuted (int slot) const noexcept
{
    return slotMuted[(size_t) clampSlot (slot)].load (std::memory_order_relaxed);
}

NewProjectAudioProcessor::MatrixCellInfo NewProjectAudioProcessor::getCell (int slot, int layer, int roundRobin)
{
    if (! isCellInRange (layer, roundRobin))
        return {};

    const std::lock_guard<std::mutex> lock (matrixMutex);
    return cellAt (activeGrid (slots[(size_t) clampSlot (slot)]), layer, roundRobin);   // the info only, no sample
}

int NewProjectAudioProcessor::countMissingCells (int slot)
{
    const std::lock_guard<std::mutex> lock (matrixMutex);
    return kestorpad::SlotGrids::countMissingCells (activeGrid (slots[(size_t) clampSlot (slot)]));
}

NewProjectAudioProcessor::MatrixDimensions NewProjectAudioProcessor::getMatrixDimensions()
{
    const auto slot = (size_t) clampSlot (activeSlot.load());
    const std::lock_guard<std::mutex> lock (matrixMutex);
    if (! hasOccupiedCells (activeGrid (slots[slot])))
        return {};
    return { kestorpad::matrixLayerCount, kestorpad::matrixRoundRobinCount };
}

int NewProjectAudioProcessor::getWaveformOverview (float* values, int maximumPoints) const
{
    if (values == nullptr || maximumPoints <= 0)
        return 0;

    // No matrix lock: the published set is immutable and the read keeps it alive.
    return layerSets.read (clampSlot (activeSlot.load()), [&] (const kestorpad::LayerSet* set)
    {
        const auto* loudest = set != nullptr ? findLoudestSample (*set) : nullptr;
        return loudest != nullptr ? fillOverview (*loudest, values, maximumPoints) : 0;
    });
}
