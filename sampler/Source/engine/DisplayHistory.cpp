// The display history: a lock-free ring of 5 ms peaks that the editor paints.
#include "PluginProcessor.h"

using Processor = TovaruautosamplerAudioProcessor;

// Index -1 means that no peak has been stored since the reset. The countdown starts at a full
// displayDecimation, so the first entry covers as many samples as the later ones.
void Processor::resetDisplayHistory()
{
    for (auto& entry : displayHistory)
        entry = 0.0f;
    displayWriteIndex = 0;
    displayLastIndex = -1;
    displayActive = false;
    displayFromPreview = false;
    previewDisplayCountdown = 0;
    displayAccumulator = 0.0f;
    displayCountdown = displayDecimation;
}

// Takes one sample at a time and stores the largest of displayDecimation samples as one entry: 240
// samples at 48 kHz. Preview and input share the ring, and previewDisplayCountdown decides which
// of them may write: the preview while it is above zero, the input otherwise.
void Processor::pushDisplayPeak (float value, int slot, bool fromPreview) noexcept
{
    const auto previewCountdown = previewDisplayCountdown.load();
    if (fromPreview ? previewCountdown < 1 : previewCountdown > 0)
        return;

    displayActive = true;
    displayFromPreview = fromPreview;
    displaySlot = juce::jlimit (0, numSlots - 1, slot);

    const auto peak = std::max (displayAccumulator.load(), juce::jlimit (0.0f, 1.0f, value));
    displayAccumulator = peak;
    const auto countdown = displayCountdown.load() - 1;
    displayCountdown = countdown;
    if (countdown > 0)
        return;

    const auto index = juce::jlimit (0, displayHistoryLength - 1, displayWriteIndex.load());
    // The entry is stored before displayLastIndex points to it, so a reader that follows the index
    // finds the finished peak.
    displayHistory[index] = peak;
    displayLastIndex = index;
    displayWriteIndex = (index + 1) % displayHistoryLength;
    displayAccumulator = 0.0f;
    displayCountdown = displayDecimation;
}

void Processor::pushInputDisplay (const juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (numInputChannels <= 0 || numSamples <= 0 || previewDisplayCountdown.load() > 0)
        return;

    const auto shown = juce::jlimit (0, numSlots - 1, selectedSlot.load());
    const auto shownActive = isSlotActive (shown);
    const auto shownChannels = slots[(size_t) shown].stereo.get() ? 2 : 1;
    const auto readable = std::min (numInputChannels, buffer.getNumChannels());

    for (int i = 0; i < numSamples; ++i)
    {
        float value = 0.0f;
        if (shownActive)
        {
            for (int k = 0; k < shownChannels; ++k)
            {
                bool hasData = false;
                const auto sample = readSlotChannel (buffer, numInputChannels, shown, k, i, hasData);
                if (hasData)
                    value = std::max (value, std::abs (sample));
            }
        }
        // An inactive slot, a slot without readable data and exact silence all leave 0 here. The
        // loudest of the raw inputs is shown then, so a signal on an unassigned input still
        // appears.
        if (! (value > 0.0f))
            for (int channel = 0; channel < readable; ++channel)
                value = std::max (value, std::abs (buffer.getSample (channel, i)));

        pushDisplayPeak (value, shown, false);
    }
}
