/*
 * Keeps a fixed pool of sample voices and mixes them frame by frame. start validates the requested
 * layer and sample, takes an entry from pickVoice and records what to play; render then moves each
 * sounding voice on by one frame per call and adds it to the wet sums. Read pointers live apart
 * from the voices, in resolved at the same index, and are refreshed through resolve when the set
 * for a voice's slot changes.
 */
#include "VoicePool.h"
#include "HitFiringLayerMap.h"
#include <juce_core/juce_core.h>

namespace kestorpad
{
void VoicePool::reset() noexcept
{
    voices.fill (Voice {});
    beginBlock();
}

int VoicePool::countActive() const noexcept
{
    int active = 0;
    for (const auto& voice : voices)
        active += voice.active ? 1 : 0;
    return active;
}

// Takes the first idle voice, or else steals the one with the lowest start serial, so a full pool
// still yields a valid index.
int VoicePool::pickVoice() const noexcept
{
    int oldest = 0;
    for (int i = 0; i < size; ++i)
    {
        if (! voices[(size_t) i].active)
            return i;
        if ((uint64_t) voices[(size_t) i].startSerial < (uint64_t) voices[(size_t) oldest].startSerial)
            oldest = i;
    }
    return oldest;
}

bool VoicePool::start (int slot, const LayerSet* set, int layer, int sampleIndex, float gain, Started& started) noexcept
{
    if (set == nullptr || set->layers.empty())
        return false;
    // A layer past the end plays the nearest one: with 4 layers, a request for 7 plays layer 3.
    const int l = juce::jlimit (0, (int) set->layers.size() - 1, layer);
    const auto& samples = set->layers[(size_t) l].samples;
    if (samples.empty())
        return false;
    const int i = juce::jlimit (0, (int) samples.size() - 1, sampleIndex);
    const auto frames = samples[(size_t) i].audio.getNumSamples();
    if (frames <= 0 || samples[(size_t) i].audio.getNumChannels() <= 0)
        return false;

    // Picked only after every check has passed, so a rejected start never cuts off a sounding
    // voice.
    const auto index = (size_t) pickVoice();
    auto& voice = voices[index];
    // Drops the pointers of the entry's previous voice. With the same set still loaded, render
    // would otherwise see no change and go on reading the old sample.
    resolved[index] = {};
    voice.active = true;
    voice.slot = juce::jlimit (0, 3, slot);
    voice.position = juce::jlimit (0, frames - 1, samples[(size_t) i].startOffset);
    voice.length = frames;
    voice.startDelay = 0;
    voice.gain = gain;
    voice.startSerial = serialCounter++;
    voice.layer = l;
    voice.sampleIndex = i;
    voice.roundRobinSlot = LayerMap::getRoundRobinColumn (*set, l, i);
    started = { l, voice.roundRobinSlot };
    return true;
}

bool VoicePool::resolve (const Voice& voice, const LayerSet* set, ResolvedSample& resolved) noexcept
{
    resolved = {};
    const int layer = juce::jlimit (0, 11, voice.layer);
    if (set == nullptr || layer >= (int) set->layers.size() || set->layers[(size_t) layer].samples.empty())
        return false;

    const auto& samples = set->layers[(size_t) layer].samples;
    const auto& sample = samples[(size_t) juce::jlimit (0, (int) samples.size() - 1, voice.sampleIndex)];
    const auto& audio = sample.audio;
    if (audio.getNumChannels() <= 0)
        return false;

    resolved.set = set;
    resolved.left = audio.getReadPointer (0);
    // A mono sample feeds both sides from channel 0.
    resolved.right = audio.getReadPointer (audio.getNumChannels() >= 2 ? 1 : 0);
    resolved.numSamples = audio.getNumSamples();
    resolved.invertPolarity = sample.invertPolarity;
    return true;
}

void VoicePool::render (const BlockSets& sets, bool phaseInvert, float& wetLeft, float& wetRight) noexcept
{
    for (size_t v = 0; v < voices.size(); ++v)
    {
        auto& voice = voices[v];
        if (! voice.active)
            continue;
        // A delay of 3 gives three silent frames, and the sample's first frame sounds on the
        // fourth call.
        if (voice.startDelay > 0)
        {
            --voice.startDelay;
            continue;
        }
        if (voice.position >= voice.length)
        {
            voice.active = false;
            continue;
        }

        const auto* set = sets[(size_t) juce::jlimit (0, 3, voice.slot)];
        auto& source = resolved[v];
        // A null set always goes to resolve, which refuses it, and that ends the voice.
        if ((source.set != set || set == nullptr) && ! resolve (voice, set, source))
        {
            voice.active = false;
            continue;
        }

        // A set swapped in since the start may hold a shorter sample: stop rather than overread.
        if (voice.position >= source.numSamples)
        {
            voice.active = false;
            continue;
        }

        // Equal flags give +1: a sample marked inverted plays upright while phaseInvert is on, as
        // the two inversions cancel.
        const float factor = (phaseInvert == source.invertPolarity ? 1.0f : -1.0f) * voice.gain;
        wetLeft += source.left[voice.position] * factor;
        wetRight += source.right[voice.position] * factor;
        ++voice.position;
    }
}
} // namespace kestorpad
