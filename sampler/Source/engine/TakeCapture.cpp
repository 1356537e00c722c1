// Device thread: hit detection on the lead slot and recording of takes.
#include "PluginProcessor.h"
#include "AtomicMaximum.h"
#include <cmath>

using Processor = TovaruautosamplerAudioProcessor;

namespace
{
// The gap between this and triggerLevel stops one sound from triggering repeatedly. After a hit, a
// lead peak that sinks to 0.015 and rises to 0.03 does not start a take; it must first drop below
// 0.012.
constexpr float reArmLevel = 0.012f;
constexpr float triggerLevel = 0.02f;
constexpr float substituteFloor = 0.0001f;
// 10 to the power 0.3 is about 2, so a take counts as quiet once its smoothed level is less than
// about 6 dB above the noise floor.
const float endOfTakeRatio = std::pow (10.0f, 0.3f);

// Where a slot's k-th channel lives in the device callback's buffer, or null
// when the channel has no data in this block.
const float* mappedChannel (const Processor& processor, const juce::AudioBuffer<float>& buffer,
                            int numInputChannels, int input, int k) noexcept
{
    if (input < 0)
        return nullptr;
    // The second channel of a stereo slot is the next device input. The sum is a device channel
    // number, which the map then turns into a position in the callback buffer.
    const auto deviceChannel = input + k;
    if (deviceChannel >= Processor::maxDeviceInputs)
        return nullptr;
    const auto position = processor.inputChannelMap[deviceChannel].get();
    // The map can name more positions than this callback delivers, so both channel counts are
    // checked.
    if (position < 0 || position >= numInputChannels || position >= buffer.getNumChannels())
        return nullptr;
    return buffer.getReadPointer (position);
}
} // namespace

// hasData tells a missing channel from one that carries silence, as both return 0.
float Processor::readSlotChannel (const juce::AudioBuffer<float>& buffer, int numInputChannels,
                                  int slot, int k, int sample, bool& hasData) const noexcept
{
    const auto* data = mappedChannel (*this, buffer, numInputChannels, slots[(size_t) slot].input.get(), k);
    hasData = data != nullptr;
    return data != nullptr ? data[sample] : 0.0f;
}

// Goes by isSlotActive and not by a channel layout, so an active slot that found no room among the
// capture channels is metered here too.
void Processor::raiseSlotPeaks (const juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (! isSlotActive (slot))
            continue;
        const auto input = slots[(size_t) slot].input.get();
        const auto count = slots[(size_t) slot].stereo.get() ? 2 : 1;
        float peak = 0.0f;
        for (int k = 0; k < count; ++k)
            if (const auto* data = mappedChannel (*this, buffer, numInputChannels, input, k))
                for (int i = 0; i < numSamples; ++i)
                    peak = std::max (peak, std::abs (data[i]));
        raiseAtomicMaximum (slotInputPeaks[slot], peak);
    }
}

//==============================================================================
void Processor::processArmedBlock (juce::AudioBuffer<float>& buffer, int numInputChannels)
{
    const auto numSamples = buffer.getNumSamples();
    if (numInputChannels <= 0 || numSamples <= 0)
        return;

    beginNoiseLearningIfRequested();

    ChannelLayout layout;
    // The routing is read once and kept for the whole block, so its frames share one channel order
    // even if another thread changes a slot meanwhile.
    fillChannelRouting (layout);
    if (layout.totalChannels <= 0)
    {
        // With no slot to listen to, no hit could be detected, so listening is switched off.
        armed = false;
        return;
    }
    captureChannels = std::max (1, layout.totalChannels);

    // Each capture channel's source for this block (null reads as 0).
    const float* sources[maxCaptureChannels] {};
    // Looking up the sources once per block keeps the channel map out of the loop over samples.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto input = slots[(size_t) slot].input.get();
        for (int k = 0; k < layout.numChannels[(size_t) slot]; ++k)
            sources[layout.startChannel[(size_t) slot] + k] = mappedChannel (*this, buffer, numInputChannels, input, k);
    }

    float blockSlotPeaks[numSlots] {};
    float blockLeadPeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float frame[maxCaptureChannels] {};
        float framePeaks[numSlots] {};
        float maxPeak = 0.0f;
        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto start = layout.startChannel[(size_t) slot];
            for (int k = 0; k < layout.numChannels[(size_t) slot]; ++k)
            {
                const auto value = sources[start + k] != nullptr ? sources[start + k][i] : 0.0f;
                frame[start + k] = value;
                framePeaks[slot] = std::max (framePeaks[slot], std::abs (value));
            }
            blockSlotPeaks[slot] = std::max (blockSlotPeaks[slot], framePeaks[slot]);
            maxPeak = std::max (maxPeak, framePeaks[slot]);
        }
        const auto leadPeak = framePeaks[layout.leadSlot];
        blockLeadPeak = std::max (blockLeadPeak, leadPeak);

        // This comes before the capture branch, so noise learning also goes on while a take is
        // being recorded.
        if (learnSamplesRemaining.load() > 0 && learnSlotMask.load() != 0)
            feedNoiseLearningSample (buffer, numInputChannels, i);

        // During a take the frame goes to the take alone; hit detection and the pre-roll stand
        // still.
        if (captureActive)
        {
            writeTakeFrame (frame, layout.totalChannels, leadPeak, maxPeak);
            continue;
        }

        const auto shown = juce::jlimit (0, numSlots - 1, selectedSlot.load());
        const auto showsSelected = layout.numChannels[(size_t) shown] > 0;
        if (previewDisplayCountdown.load() <= 0)
            pushDisplayPeak (showsSelected ? framePeaks[shown] : leadPeak,
                             showsSelected ? shown : layout.leadSlot, false);

        // Tested again for each sample, because a take can end, or another thread can change these
        // values, in the middle of a block.
        const auto detecting = armed.load() && ! capturing.load() && ! gridFull.load()
                               && filledCells.load() < rows.load() * columns.load()
                               && layout.totalChannels > 0 && allActiveSlotsLearned();
        if (detecting)
        {
            if (leadPeak < reArmLevel)
                hitReArmed = true;
            if (hitReArmed.load() && leadPeak >= triggerLevel)
            {
                hitReArmed = false;
                startTake();
                // The frame that triggered the take is its first frame after the pre-roll and
                // lands at onsetIndex.
                writeTakeFrame (frame, layout.totalChannels, leadPeak, maxPeak);
                continue;
            }
        }
        else
        {
            // Dropping the re-arm here means that detection which starts during a loud sound waits
            // until the lead has fallen below reArmLevel.
            hitReArmed = false;
        }

        // The triggering frame skips this through the continue above, so it is not in the pre-roll
        // as well as in the take.
        writePreRollFrame (frame, layout.totalChannels);
    }

    // The shared peaks are raised once per block from local values, which avoids atomic work for
    // each sample.
    raiseAtomicMaximum (inputPeak, blockLeadPeak);
    for (int slot = 0; slot < numSlots; ++slot)
        if (layout.numChannels[(size_t) slot] > 0)
            raiseAtomicMaximum (slotInputPeaks[slot], blockSlotPeaks[slot]);
}

void Processor::writePreRollFrame (const float* frame, int frameChannels) noexcept
{
    if (preRollBuffer.getNumChannels() < captureChannels || preRollWriteIndex >= preRollBuffer.getNumSamples())
        return;
    for (int channel = 0; channel < captureChannels; ++channel)
        preRollBuffer.setSample (channel, preRollWriteIndex, channel < frameChannels ? frame[channel] : 0.0f);
    // After the step, the index points at the oldest frame in the ring, which is where startTake
    // begins to read.
    preRollWriteIndex = (preRollWriteIndex + 1) % preRollLength;
}

//==============================================================================
void Processor::startTake()
{
    // Names and generation come from the same reference. Loading the set twice could pair the
    // names of one set with the generation of another, and the names in use might then be freed.
    const auto& names = loadSlotNames();
    captureLayout = makeChannelLayout (names);
    captureLayoutNameGeneration = names.generation;
    captureChannels = std::max (1, captureLayout.totalChannels);

    setCaptureRunning (true);

    resetDisplayHistory();

    // Sized by prepareToPlay; every frame up to captureLength is written before
    // it is read, so the buffer needs no clearing here.
    if (captureBuffer.getNumChannels() != maxCaptureChannels || captureBuffer.getNumSamples() != captureCapacity)
        captureBuffer.setSize (maxCaptureChannels, captureCapacity, false, true, true);

    const auto preRollFrames = std::min (preRollLength, captureBuffer.getNumSamples());
    // If the pre-roll buffer does not have the expected length, nothing is copied and the take
    // begins at the hit itself.
    for (int i = 0; i < preRollFrames && preRollBuffer.getNumSamples() == preRollLength; ++i)
    {
        // Unrolls the ring from the oldest frame to the newest: with a length of 4 and a write
        // index of 1, the order is 1, 2, 3, 0.
        const auto source = (i + preRollWriteIndex) % preRollLength;
        for (int channel = 0; channel < captureChannels; ++channel)
            captureBuffer.setSample (channel, captureLength, preRollBuffer.getSample (channel, source));
        ++captureLength;
    }

    // The next frame written is the hit, so its position is the current length, held inside the
    // buffer.
    onsetIndex = std::min (captureLength, std::max (0, captureCapacity - 1));
}

void Processor::writeTakeFrame (const float* frame, int frameChannels, float leadPeak, float maxPeak)
{
    if (captureLength + 1 > captureCapacity)
    {
        finishTake();
        return;
    }

    for (int channel = 0; channel < captureChannels; ++channel)
        captureBuffer.setSample (channel, captureLength, channel < frameChannels ? frame[channel] : 0.0f);
    ++captureLength;

    pushFrameDisplay (frame, frameChannels, leadPeak);

    auto ratio = measureFrameSnr (frame, frameChannels, captureLayout);
    // The negated test also catches NaN. When no slot yields a ratio but there is signal, the peak
    // is set against a fixed floor: 0.05 gives 500.
    if (! (ratio > 0.0f) && maxPeak > 0.0f)
        ratio = maxPeak / substituteFloor;

    const auto c = snrSmoothingCoeff;
    // Smooths the squares, so loud frames weigh more and the value decays gradually. With c at
    // 0.99, a smoothed ratio of 10 followed by a silent frame becomes about 9.95.
    smoothedSnr = std::sqrt (ratio * ratio * (1.0f - c) + smoothedSnr * smoothedSnr * c);

    // captureLength includes the pre-roll, so the pre-roll counts towards the minimum length.
    const auto quiet = captureLength > minTakeLength && smoothedSnr < endOfTakeRatio;
    if (quiet)
    {
        auto countdown = endHoldCountdown.load();
        if (countdown > 0)
        {
            --countdown;
        }
        else
        {
            // Zero means that no hold is running, so the first quiet frame loads the hold, limited
            // to the space left, and counts itself. With a hold of 3, the countdown goes 2, 1, 0
            // and the take ends on the third quiet frame in a row.
            countdown = std::min (endHoldLength, std::max (0, captureCapacity - captureLength));
            if (countdown > 0)
                --countdown;
        }
        endHoldCountdown = countdown;
        if (countdown == 0)
            finishTake();
    }
    else
    {
        // A single frame above the limit cancels the hold, and the next quiet stretch starts from
        // the full length.
        endHoldCountdown = 0;
    }

    // A buffer that is now full ends the take on this frame, without waiting for the next one.
    if (captureActive && captureLength >= captureCapacity)
        finishTake();
}

void Processor::pushFrameDisplay (const float* frame, int frameChannels, float leadPeak)
{
    const auto shown = juce::jlimit (0, numSlots - 1, selectedSlot.load());
    const auto start = captureLayout.startChannel[(size_t) shown];
    const auto count = captureLayout.numChannels[(size_t) shown];
    // A selected slot that has no channels in this take cannot be drawn, so the lead slot's peak
    // is shown in its place.
    if (start < 0 || count <= 0)
    {
        pushDisplayPeak (leadPeak, captureLayout.leadSlot, false);
        return;
    }

    float peak = 0.0f;
    for (int channel = start; channel < start + count && channel < frameChannels; ++channel)
        peak = std::max (peak, std::abs (frame[channel]));
    pushDisplayPeak (peak, shown, false);
}

void Processor::finishTake()
{
    if (! captureActive)
        return;

    // Length and onset are copied out because the fields are reset before the take is stored.
    const auto length = captureLength;
    const auto onset = onsetIndex;
    captureActive = false;
    captureLength = 0;
    endHoldCountdown = 0;
    onsetIndex = 0;
    smoothedSnr = 0.0f;

    // A recording that is too short is dropped, but the names and the capturing flag below are
    // still released.
    if (length > minTakeLength)
    {
        // The store step copies what it keeps, so the recorded frames are
        // handed over as a view of the capture buffer.
        juce::AudioBuffer<float> recorded (captureBuffer.getArrayOfWritePointers(), captureChannels, length);
        storeTake (recorded, length, onset);
    }

    releaseCaptureLayoutNames();
    // Cleared after the store step, so other threads see a capture in progress until the take has
    // been handed over.
    capturing = false;
}
