// Device thread: trimming a recorded take to the hit and storing it.
#include "PluginProcessor.h"
#include <cmath>

using Processor = TovaruautosamplerAudioProcessor;

namespace
{
// A lead peak at or below this counts as silence and trimTake returns nothing.
constexpr float quietestSearchedPeak = 0.000001f;
constexpr float smallestKeptLeadPeak = 0.006f;
// 10^0.3 is about 1.995, so the smoothed ratio has to reach roughly two before the end point is
// set.
const float endRatio = std::pow (10.0f, 0.3f);

// A half-open run of channels: with first equal to last the loops below never run, and peak and
// RMS come out as 0.
struct ChannelRange
{
    int first = 0, last = 0;   // last is exclusive
};

float largestMagnitude (const juce::AudioBuffer<float>& buffer, ChannelRange range, int sample) noexcept
{
    float peak = 0.0f;
    for (int channel = range.first; channel < range.last; ++channel)
        peak = std::max (peak, std::abs (buffer.getSample (channel, sample)));
    return peak;
}

// Peak and RMS over the given channels of the whole buffer (sums in double).
void measureChannels (const juce::AudioBuffer<float>& buffer, ChannelRange range, float& peak, float& rms)
{
    double sumOfSquares = 0.0;
    peak = 0.0f;
    for (int channel = range.first; channel < range.last; ++channel)
    {
        const auto* data = buffer.getReadPointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            peak = std::max (peak, std::abs (data[i]));
            sumOfSquares += (double) data[i] * (double) data[i];
        }
    }
    // Every sample of every channel in the range counts as one value; an empty range or buffer
    // gives 0 values and an RMS of 0 instead of a division by zero.
    const auto values = (double) buffer.getNumSamples() * (range.last - range.first);
    rms = values > 0.0 ? (float) std::sqrt (sumOfSquares / values) : 0.0f;
}

// Scales the last fadeLength samples linearly from 1 to 0: a length of 5 gives gains 1, 0.75, 0.5,
// 0.25, 0. A buffer shorter than the fade is faded as a whole, and a length of 1 just silences the
// last sample, as the division would be by zero.
void fadeOutEnd (juce::AudioBuffer<float>& buffer, int fadeLength)
{
    const auto count = buffer.getNumSamples();
    const auto length = std::min (count, fadeLength);
    for (int m = count - length; m < count; ++m)
    {
        const auto gain = length >= 2 ? (float) (count - 1 - m) / (float) (length - 1) : 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample (channel, m, buffer.getSample (channel, m) * gain);
    }
}
} // namespace

juce::AudioBuffer<float> Processor::trimTake (const juce::AudioBuffer<float>& buffer, int length, int onset,
                                              float& leadPeak, float& leadRms) const
{
    leadPeak = leadRms = 0.0f;
    const auto channels = buffer.getNumChannels();
    const auto end = juce::jlimit (0, buffer.getNumSamples(), length);
    if (channels <= 0 || end == 0)
        return {};

    // Only the lead channels decide where the take starts. The clamping leaves at least one
    // existing channel in the range, even if the layout names more channels than the buffer has.
    ChannelRange lead;
    lead.first = juce::jlimit (0, channels - 1, captureLayout.leadStartChannel);
    lead.last = std::min (lead.first + std::max (1, captureLayout.leadNumChannels), channels);

    float peak = 0.0f;
    for (int i = 0; i < end; ++i)
        peak = std::max (peak, largestMagnitude (buffer, lead, i));
    if (! (peak > quietestSearchedPeak))
        return {};

    // Both thresholds follow the take's own peak but have fixed floors. A peak of 0.5 gives high
    // 0.009 and low 0.00175; a peak of 0.05 falls to the floors, 0.0018 and 0.00031623.
    const auto high = std::max (0.018f * peak, 0.0018f);
    const auto low = std::min (std::max (0.0035f * peak, 0.00031623f), high);

    // The attack: the first sample from the onset on that reaches the high
    // threshold, extended back while the signal stays above the low one.
    auto start = onset < 0 ? 0 : std::min (onset, end - 1);
    while (start < end && largestMagnitude (buffer, lead, start) < high)
        ++start;
    // Reached when nothing from the onset on is loud enough: the loudest part lies before the
    // onset, or the whole take stays under the 0.0018 floor.
    if (start >= end)
        return {};
    // This may go back past the onset, so a soft beginning of the hit is kept.
    while (start > 0 && largestMagnitude (buffer, lead, start - 1) >= low)
        --start;

    // The end point: walking back from the end, the first sample where the
    // smoothed signal-to-noise ratio rises to the end ratio.
    const auto c = snrSmoothingCoeff;
    // If the ratio is never reached, the end point stays at the start and only the tail after it
    // is kept.
    auto endPoint = start;
    float smoothed = 0.0f;
    for (int f = end - 1; f > start; --f)
    {
        const auto ratio = measureSampleSnr (buffer, f, captureLayout);
        // A running root mean square, with c as the weight of the past. It starts at 0, so one
        // noisy sample counts only in part: with c = 0.75 and a steady ratio of 3 it goes 1.5,
        // 1.98, 2.28 and passes endRatio at the third sample.
        smoothed = std::sqrt (ratio * ratio * (1.0f - c) + smoothed * smoothed * c);
        if (smoothed >= endRatio)
        {
            endPoint = f;
            break;
        }
    }

    // Keeps 0.18 s after the end point, 8640 samples at 48 kHz, or less where the recording ends
    // sooner. last is inclusive, hence the + 1 in count.
    const auto tail = (int) std::nearbyint (0.18 * currentSampleRate);
    const auto last = std::min (endPoint + tail, end - 1);
    const auto count = last - start + 1;

    juce::AudioBuffer<float> trimmed (channels, count);
    for (int channel = 0; channel < channels; ++channel)
        trimmed.copyFrom (channel, 0, buffer, channel, start, count);

    // The fade comes before measuring, so the peak and RMS describe the audio as it is stored.
    fadeOutEnd (trimmed, endHoldLength);
    measureChannels (trimmed, lead, leadPeak, leadRms);
    return trimmed;
}

void Processor::storeTake (const juce::AudioBuffer<float>& buffer, int length, int onset)
{
    float leadPeak = 0.0f, leadRms = 0.0f;
    auto trimmed = trimTake (buffer, length, onset, leadPeak, leadRms);
    // Takes that are empty or too quiet after trimming vanish here without counting as dropped.
    if (trimmed.getNumSamples() == 0 || leadPeak < smallestKeptLeadPeak)
        return;

    // Everything that allocates happens before the lock.
    Take take;
    take.slotNames = captureLayout.slotNames;
    take.slotStartChannel = captureLayout.startChannel;
    take.slotNumChannels = captureLayout.numChannels;
    take.leadPeak = leadPeak;
    take.leadRms = leadRms;
    take.sampleRate = currentSampleRate;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto start = take.slotStartChannel[(size_t) slot];
        const auto count = take.slotNumChannels[(size_t) slot];
        // A slot without channels keeps the peak and RMS that a new Take starts with.
        if (start < 0 || count < 1)
            continue;
        // Both ends are held to the channels that exist: start 3 with count 2 in a 4-channel take
        // measures channel 3 alone, and a slot wholly beyond them gets an empty range.
        const ChannelRange range { std::min (start, trimmed.getNumChannels()),
                                   std::min (start + count, trimmed.getNumChannels()) };
        measureChannels (trimmed, range, take.slotPeak[(size_t) slot], take.slotRms[(size_t) slot]);
    }
    // Moves the samples out of trimmed, so all measuring has to be done by now.
    take.audio = std::make_shared<const juce::AudioBuffer<float>> (std::move (trimmed));

    const std::lock_guard<std::mutex> lock (takesMutex);
    if ((int) takes.size() < maxTakes)
    {
        // Numbered under the lock and only when stored, so the order in takes matches the sequence
        // and a dropped take uses up no number.
        take.sequence = nextSequence++;
        takes.push_back (std::move (take));
        hasUnexportedTakes = true;
        onlyInactiveSlotAudioUnexported = false;
        // This and the grid test run with takesMutex held; std::mutex is not recursive, so neither
        // may lock it again.
        rebuildCellMap();
        applyGridFullTestLocked();
        ++takesChangeCount;
    }
    else
    {
        // With maxTakes reached the new take is discarded and counted; the stored ones stay as
        // they are.
        ++droppedTakes;
        gridFull = true;
        armed = false;
    }
}
