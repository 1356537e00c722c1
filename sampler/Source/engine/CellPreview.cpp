// Auditioning a grid cell: prepared on the message thread, played by the
// device thread with a short fade-in, and a fade-out of a replaced preview.
#include "PluginProcessor.h"

using Processor = TovaruautosamplerAudioProcessor;

namespace
{
// Applied to the output only; the peaks sent to the display are taken without it.
constexpr float previewGain = 0.85f;

// The second channel of a stereo slot, or the take's last channel when that is beyond.
int secondChannelOf (int first, int channels) noexcept
{
    // With 3 channels, first 0 gives 1 and first 2 gives 2 again, so a stereo slot cut short plays
    // its one channel on both sides.
    return first + 1 < channels ? first + 1 : channels - 1;
}

// A negative start marks a slot the take does not hold. Whether the start lies within the audio's
// channels is not checked here, so callers compare it themselves.
bool takeHasSlot (const std::array<int, Processor::numSlots>& starts,
                  const std::array<int, Processor::numSlots>& counts, int slot) noexcept
{
    return starts[(size_t) slot] >= 0 && counts[(size_t) slot] >= 1;
}
} // namespace

// Builds a mono buffer of the shown slot for the display and a stereo mix of the audible slots,
// then swaps both in under previewMutex. A bad cell, a take without audio or a muted shown slot
// returns false and leaves the current preview alone; a mix with no audible slot also returns
// false, but clears the preview state first.
bool Processor::previewCell (int column, int row, int slot)
{
    std::shared_ptr<const juce::AudioBuffer<float>> audio;
    std::array<int, numSlots> starts {}, counts {};
    {
        // Held just long enough to copy the take's details. The shared pointer keeps the audio
        // alive afterwards, even if the take is replaced, and the two mutexes are not held
        // together here.
        const std::lock_guard<std::mutex> lock (takesMutex);
        if (column < 0 || column >= maxColumns || row < 0 || row >= maxRows)
            return false;
        const auto index = cellTakeIndex[row][column];
        if (index < 0 || index >= (int) takes.size())
            return false;
        const auto& take = takes[(size_t) index];
        audio = take.audio;
        starts = take.slotStartChannel;
        counts = take.slotNumChannels;
    }

    if (audio == nullptr || audio->getNumSamples() == 0)
        return false;

    // A slot outside the valid range means the selected one.
    auto shown = juce::jlimit (0, numSlots - 1, (slot >= 0 && slot < numSlots) ? slot : selectedSlot.load());
    // Tests the slot asked for, before the fallback below can change it, so a muted slot is not
    // auditioned through another.
    if (slots[(size_t) shown].muted.get())
        return false;

    bool anySolo = false;
    // Solo counts on active slots only; otherwise a solo left on an inactive slot would silence
    // all the others.
    for (int j = 0; j < numSlots; ++j)
        anySolo = anySolo || (isSlotActive (j) && slots[(size_t) j].solo.get());

    // Counting down leaves the lowest slot that has channels: if slots 1 and 3 do, shown ends at
    // 1. If none does, it stays unchanged and the display buffer stays silent.
    if (! takeHasSlot (starts, counts, shown))
        for (int j = numSlots - 1; j >= 0; --j)
            if (takeHasSlot (starts, counts, j))
                shown = j;

    const auto length = audio->getNumSamples();
    const auto channels = audio->getNumChannels();

    juce::AudioBuffer<float> display (1, length);
    display.clear();
    const auto shownStart = starts[(size_t) shown];
    if (takeHasSlot (starts, counts, shown) && shownStart < channels)
    {
        const auto gain = getSlotOutputGain (shown);
        if (counts[(size_t) shown] == 1)
        {
            display.addFrom (0, 0, *audio, shownStart, 0, length, gain);
        }
        else
        {
            // Half of each channel makes an average, so two equal channels show the same level as
            // a mono slot. If both indices are the same channel, the halves add up to the full
            // gain.
            display.addFrom (0, 0, *audio, shownStart, 0, length, gain / 2.0f);
            display.addFrom (0, 0, *audio, secondChannelOf (shownStart, channels), 0, length, gain / 2.0f);
        }
    }

    juce::AudioBuffer<float> preview (2, length);
    preview.clear();
    bool anyMixed = false;
    for (int j = 0; j < numSlots; ++j)
    {
        const auto start = starts[(size_t) j];
        // Mute wins over solo: a slot that has both set is left out.
        if (start < 0 || start >= channels || counts[(size_t) j] < 1 || ! isSlotActive (j)
            || slots[(size_t) j].muted.get() || (anySolo && ! slots[(size_t) j].solo.get()))
            continue;

        const auto gain = getSlotOutputGain (j);
        const auto right = counts[(size_t) j] == 1 ? start : secondChannelOf (start, channels);
        preview.addFrom (0, 0, *audio, start, 0, length, gain);
        preview.addFrom (1, 0, *audio, right, 0, length, gain);
        anyMixed = true;
    }

    // The mixing is finished by now because the playback code takes this same mutex; only a short
    // copy and the swap happen while it is held.
    const std::lock_guard<std::mutex> lock (previewMutex);
    if (! anyMixed)
    {
        emptyPreviewLocked();
        displayActive = false;
        previewDisplayCountdown = 0;
        return false;
    }

    const auto playing = previewPosition.load();
    if (playing >= 0 && playing < previewBuffer.getNumSamples())
    {
        // With 100 samples left and a fade length of 256 the tail is 100 samples long, so it never
        // reads past the old preview. It is copied because that buffer is replaced below.
        const auto fadeSamples = std::min (previewBuffer.getNumSamples() - playing, previewFadeLength);
        if (fadeSamples > 0)
        {
            juce::AudioBuffer<float> rest (previewBuffer.getNumChannels(), fadeSamples);
            for (int channel = 0; channel < rest.getNumChannels(); ++channel)
                rest.copyFrom (channel, 0, previewBuffer, channel, playing, fadeSamples);
            previewFadeOutBuffer = std::move (rest);
            fadeOutPosition = 0;
            fadeOutLength = fadeSamples;
        }
    }

    previewBuffer = std::move (preview);
    previewDisplayBuffer = std::move (display);
    previewPosition = 0;
    previewDisplaySlot = shown;
    displayActive = true;
    displayFromPreview = true;
    displaySlot = shown;
    previewDisplayCountdown = previewDisplayHold;
    return true;
}

// Adds the preview to what the buffer already holds. The mutex is kept for the whole block, so
// previewCell cannot swap buffers between two samples.
void Processor::mixPreviewIntoOutput (juce::AudioBuffer<float>& buffer, int numOutputChannels)
{
    const std::lock_guard<std::mutex> lock (previewMutex);

    const auto numSamples = buffer.getNumSamples();
    const auto previewPlays = previewPosition.load() >= 0 && previewBuffer.getNumSamples() > 0;
    const auto fadeOutPlays = fadeOutPosition >= 0 && previewFadeOutBuffer.getNumSamples() > 0;
    if (numOutputChannels <= 0 || numSamples <= 0 || ! (previewPlays || fadeOutPlays))
        return;

    const auto outputs = std::min (buffer.getNumChannels(), numOutputChannels);
    for (int i = 0; i < numSamples; ++i)
    {
        if (fadeOutPosition >= 0 && fadeOutPosition < previewFadeOutBuffer.getNumSamples())
        {
            // Over a length of 4 the gain runs 1, 0.75, 0.5, 0.25.
            const auto gain = juce::jlimit (0.0f, 1.0f, 1.0f - (float) fadeOutPosition / (float) std::max (1, fadeOutLength));
            const auto lastChannel = previewFadeOutBuffer.getNumChannels() - 1;
            // Outputs beyond the preview's channels repeat its last one: with 2 preview channels,
            // outputs 2 and 3 play channel 1.
            for (int c = 0; c < outputs; ++c)
                buffer.addSample (c, i, previewFadeOutBuffer.getSample (std::min (c, lastChannel), fadeOutPosition) * previewGain * gain);

            if (++fadeOutPosition >= previewFadeOutBuffer.getNumSamples())
            {
                // Emptied in place: the memory is released by the message thread later.
                previewFadeOutBuffer.setSize (previewFadeOutBuffer.getNumChannels(), 0, false, false, true);
                fadeOutPosition = -1;
                fadeOutLength = 0;
            }
        }

        const auto position = previewPosition.load();
        // Skips only the new preview's part; a fade-out still running has been mixed above and
        // goes on with the next sample.
        if (position < 0 || previewBuffer.getNumSamples() == 0)
            continue;

        if (position < previewBuffer.getNumSamples())
        {
            const auto level = position < previewDisplayBuffer.getNumSamples()
                                   ? std::abs (previewDisplayBuffer.getSample (0, position)) : 0.0f;
            // Counts from position + 1, so over a length of 4 the gain runs 0.25, 0.5, 0.75, 1 and
            // the first sample is already audible.
            const auto gain = position < previewFadeLength
                                  ? juce::jlimit (0.0f, 1.0f, (float) (position + 1) / (float) std::max (1, previewFadeLength))
                                  : 1.0f;
            const auto lastChannel = previewBuffer.getNumChannels() - 1;
            for (int c = 0; c < outputs; ++c)
                buffer.addSample (c, i, previewBuffer.getSample (std::min (c, lastChannel), position) * previewGain * gain);

            if (previewDisplayCountdown.load() > 0)
            {
                const auto shown = previewDisplaySlot.load();
                pushDisplayPeak (level, shown >= 0 ? shown : selectedSlot.load(), true);
                // fetch_sub returns the value before the subtraction, so 1 means this was the last
                // peak to show. The display is released then, while the sound plays on.
                if (previewDisplayCountdown.fetch_sub (1) <= 1)
                    displayFromPreview = false;
            }
            previewPosition = position + 1;
        }
        else
        {
            // Reached one step after the last sample. If a 100-sample preview ends exactly with
            // the block, position 100 is kept and the next block does this reset.
            previewPosition = -1;
            displayActive = false;
            displayFromPreview = false;
            previewDisplayCountdown = 0;
        }
    }
}
