// Learning each active slot's noise floor: 5 s of 50 ms window levels, of
// which the 80th percentile becomes the floor.
#include "PluginProcessor.h"
#include <cmath>

using Processor = TovaruautosamplerAudioProcessor;

namespace
{
constexpr float silentFloorDb = -80.0f;
constexpr float lowestFloorDb = -96.0f;
constexpr float highestFloorDb = -30.0f;

bool inMask (int mask, int slot) noexcept { return (mask & (1 << slot)) != 0; }

// Sorts the caller's array in place, so the time order of the windows is lost. With 100 windows
// the position is 0.8 * 99 = 79.2, rounded to 79, the 80th smallest level; a level of 0.01 gives
// -40 dB. No windows, or a level close to zero, give silentFloorDb instead of the logarithm of 0.
float percentileFloorDb (float* windows, int count)
{
    if (count < 1)
        return silentFloorDb;
    std::sort (windows, windows + count);
    const auto position = juce::jlimit (0, count - 1, (int) std::nearbyint (0.8f * (float) (count - 1)));
    const auto level = windows[position];
    return level > 1.0e-9f ? std::max (20.0f * std::log10 (level), -100.0f) : silentFloorDb;
}
} // namespace

//==============================================================================
bool Processor::allActiveSlotsLearned() const
{
    // Without an active slot the answer is false, which also keeps getStatus() from reporting
    // readyForHit.
    bool anyActive = false;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (! isSlotActive (slot))
            continue;
        anyActive = true;
        if (! noiseFloorLearned[slot].load())
            return false;
    }
    return anyActive;
}

void Processor::forgetNoiseFloor (int slot) noexcept
{
    noiseFloorDb[slot] = silentFloorDb;
    noiseFloorLearned[slot] = false;
}

void Processor::resetNoiseFloors()
{
    learnRequestSlot = -1;
    ++noiseFloorEpoch;   // before the floors, so a pass finishing meanwhile undoes its own result
    learnSamplesRemaining = 0;
    learnSlotMask = 0;
    for (int slot = 0; slot < numSlots; ++slot)
        forgetNoiseFloor (slot);
    armed = false;
    resetCaptureState();
}

Processor::NoiseLearnStatus Processor::getNoiseLearnStatus (int slot) const
{
    const auto s = juce::jlimit (0, numSlots - 1, slot);
    const auto request = learnRequestSlot.load();
    const auto running = learningSlot.load();
    const auto remaining = learnSamplesRemaining.load();

    NoiseLearnStatus status;
    // A request the device thread has not picked up yet already counts as learning, so the status
    // changes at once, with 5 s left and progress 0.
    status.learning = (remaining > 0 && (inMask (learnSlotMask.load(), s) || s == running)) || s == request;
    status.slot = request >= 0 ? request : running;
    status.floorDb = noiseFloorDb[s].load();
    status.learned = noiseFloorLearned[s].load();

    if (s == request)
    {
        status.secondsLeft = 5;
        status.progress = 0.0f;
    }
    else if (status.learning && currentSampleRate > 0.0)
    {
        // At 48 kHz with 100000 of 240000 samples remaining this gives 2.08 s, shown as 3, and a
        // progress of 0.58.
        status.secondsLeft = juce::jlimit (1, 5, (int) std::ceil (remaining / currentSampleRate));
        status.progress = juce::jlimit (0.0f, 1.0f, 1.0f - (float) remaining / (float) std::max (1, learnDuration));
    }
    return status;
}

//==============================================================================
void Processor::beginNoiseLearningIfRequested()
{
    // exchange() takes the request and clears it in one step, so one request starts one pass. The
    // slot number only names the slot that asked: the pass covers each slot that is active now.
    const auto request = learnRequestSlot.exchange (-1);
    if (request < 0 || request >= numSlots)
        return;

    int mask = 0;
    for (int slot = 0; slot < numSlots; ++slot)
        if (isSlotActive (slot))
            mask |= 1 << slot;
    if (mask == 0)
        return;

    // The counter is 0 while the pass is set up and gets its full value last, because a positive
    // value is what lets samples in. The epoch is kept so that finishNoiseLearning() can tell
    // whether a reset came in between.
    learnSamplesRemaining = 0;
    learningSlot = request;
    learnSlotMask = mask;
    resetNoiseAccumulators();
    learnPassEpoch = noiseFloorEpoch.load();
    learnSamplesRemaining = learnDuration;
}

void Processor::processNoiseLearning (const juce::AudioBuffer<float>& buffer, int numInputChannels)
{
    beginNoiseLearningIfRequested();
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Checked per sample, since a pass can end in the middle of a block and the message thread
        // can cancel it.
        if (learnSamplesRemaining.load() <= 0 || learnSlotMask.load() == 0)
            return;
        feedNoiseLearningSample (buffer, numInputChannels, i);
    }
}

void Processor::feedNoiseLearningSample (const juce::AudioBuffer<float>& buffer, int numInputChannels, int sample)
{
    const auto mask = learnSlotMask.load();
    if (learnSamplesRemaining.load() > 0 && mask != 0)
    {
        for (int slot = 0; slot < numSlots; ++slot)
        {
            // A slot gets no samples while it is switched off; one switched on during the pass is
            // not in the mask and stays out.
            if (! inMask (mask, slot) || ! isSlotActive (slot))
                continue;

            const auto count = slots[(size_t) slot].stereo.get() ? 2 : 1;
            float peak = 0.0f;
            bool anyData = false;
            for (int k = 0; k < count; ++k)
            {
                bool hasData = false;
                const auto value = readSlotChannel (buffer, numInputChannels, slot, k, sample, hasData);
                if (hasData)
                {
                    anyData = true;
                    peak = std::max (peak, std::abs (value));
                }
            }
            if (anyData)
                accumulateNoiseSample (slot, peak);
        }
    }

    // fetch_sub() returns the value before the subtraction, so 1 marks the last sample. A lower
    // value occurs when a reset set the counter to 0 after the check. Time runs on even for
    // samples without data.
    if (learnSamplesRemaining.fetch_sub (1) <= 1)
        finishNoiseLearning();
}

void Processor::accumulateNoiseSample (int slot, float value) noexcept
{
    if (slot < 0 || slot >= numSlots || learnSamplesRemaining.load() <= 0 || learnSlotMask.load() == 0)
        return;

    // Squares are summed in double and become one RMS level per window. A steady 0.001 gives
    // window levels of 0.001 and, in the end, a floor of -60 dB.
    const auto bounded = (double) juce::jlimit (0.0f, 1.0f, value);
    learnSums[slot] += bounded * bounded;
    if (++learnWindowSampleCount[slot] < learnWindowLength)
        return;

    if (learnWindowCount[slot] < maxLearnWindows)
        learnWindows[slot][learnWindowCount[slot]++] = (float) std::sqrt (learnSums[slot] / learnWindowSampleCount[slot]);
    learnSums[slot] = 0.0;
    learnWindowSampleCount[slot] = 0;
}

void Processor::finishNoiseLearning()
{
    const auto mask = learnSlotMask.load();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (! inMask (mask, slot))
            continue;

        // A window cut short by the end of the pass still counts, divided by the samples it has.
        if (learnWindowSampleCount[slot] > 0 && learnWindowCount[slot] < maxLearnWindows)
            learnWindows[slot][learnWindowCount[slot]++] = (float) std::sqrt (learnSums[slot] / learnWindowSampleCount[slot]);

        const auto count = learnWindowCount[slot];
        noiseFloorDb[slot] = juce::jlimit (lowestFloorDb, highestFloorDb, percentileFloorDb (learnWindows[slot], count));
        // A slot that got no data has no window: its floor is -80 dB and it stays unlearned.
        noiseFloorLearned[slot] = count >= 1;
    }

    learnSamplesRemaining = 0;
    learnSlotMask = 0;
    resetNoiseAccumulators();

    // The message thread forgot the floors while this pass ran: keep them forgotten.
    if (noiseFloorEpoch.load() != learnPassEpoch)
        for (int slot = 0; slot < numSlots; ++slot)
            if (inMask (mask, slot))
                forgetNoiseFloor (slot);
}

void Processor::resetNoiseAccumulators() noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        learnSums[slot] = 0.0;
        learnWindowSampleCount[slot] = 0;
        learnWindowCount[slot] = 0;
        for (auto& window : learnWindows[slot])
            window = 0.0f;
    }
}
