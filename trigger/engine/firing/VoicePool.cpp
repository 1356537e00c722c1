/*
 * Plays one-shot samples on a fixed set of voices, mixing them additively into the caller's wet
 * buffers. A span is opened with beginSpan, the caller moves setFrame along as it starts voices,
 * and finishSpan renders whatever is left. Because start and reset first render up to the current
 * frame, voice changes take effect at the right sample although rendering is done in runs. Each
 * voice caches its sample pointers in resolved, which must be emptied at every block start because
 * the layer sets may have changed.
 */
#include "VoicePool.h"
#include "HitFiringLayerMap.h"
#include <juce_core/juce_core.h>

namespace kestorpad
{
namespace
{
void addScaled (float* destination, const float* source, float factor, int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
        destination[i] += source[i] * factor;
}
} // namespace

void VoicePool::reset() noexcept
{
    // Frames before the current one were still due to sound, so they are rendered before the
    // voices are wiped.
    renderSpanUpTo (span.currentFrame);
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

int VoicePool::pickVoice() const noexcept
{
    int oldest = 0;
    // The first idle voice wins at once; the oldest serial matters only when the loop ends without
    // finding one.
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
    const int l = juce::jlimit (0, (int) set->layers.size() - 1, layer);
    const auto& samples = set->layers[(size_t) l].samples;
    if (samples.empty())
        return false;
    const int i = juce::jlimit (0, (int) samples.size() - 1, sampleIndex);
    const auto frames = samples[(size_t) i].audio.getNumSamples();
    if (frames <= 0 || samples[(size_t) i].audio.getNumChannels() <= 0)
        return false;

    // Frames before this one belong to the voices as they were.
    renderSpanUpTo (span.currentFrame);

    const auto index = (size_t) pickVoice();
    auto& voice = voices[index];
    // A stolen voice may have cached another sample of the same set, and renderVoice looks up
    // again only when the set differs, so the old pointers would be played.
    resolved[index] = {};
    voice.active = true;
    voice.slot = juce::jlimit (0, 3, slot);
    // Keeps the start inside the sample, so even an offset past the end plays at least the last
    // frame.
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
    // Cleared first, so a failed lookup leaves set null and no old pointers behind.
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
    resolved.right = audio.getReadPointer (audio.getNumChannels() >= 2 ? 1 : 0);
    resolved.numSamples = audio.getNumSamples();
    resolved.invertPolarity = sample.invertPolarity;
    return true;
}

void VoicePool::render (const BlockSets& sets, bool phaseInvert, float& wetLeft, float& wetRight) noexcept
{
    beginSpan (sets, phaseInvert, &wetLeft, &wetRight);
    finishSpan (1);
}

void VoicePool::beginSpan (const BlockSets& sets, bool phaseInvert, float* wetLeft, float* wetRight) noexcept
{
    // Also puts renderedFrames and currentFrame back to 0, so frame numbers count from the start
    // of these buffers.
    span = { sets, phaseInvert, wetLeft, wetRight };
}

void VoicePool::finishSpan (int numFrames) noexcept
{
    renderSpanUpTo (numFrames);
    // The null wetLeft makes a start or reset outside a span skip rendering.
    span = {};
}

void VoicePool::renderSpanUpTo (int frame) noexcept
{
    if (span.wetLeft == nullptr || frame <= span.renderedFrames)
        return;

    // Voice-major: each frame still receives voice 0 first, then 1, and so on.
    for (size_t v = 0; v < voices.size(); ++v)
        if (voices[v].active)
            renderVoice (v, span.renderedFrames, frame);

    span.renderedFrames = frame;
}

void VoicePool::renderVoice (size_t index, int from, int to) noexcept
{
    auto& voice = voices[index];

    if (voice.startDelay > 0)
    {
        const auto wait = std::min (voice.startDelay, to - from);
        voice.startDelay -= wait;
        from += wait;
    }

    if (from >= to)
        return;

    const auto* set = span.sets[(size_t) juce::jlimit (0, 3, voice.slot)];
    auto& source = resolved[index];

    // A set swapped in since the start may hold a shorter sample: stop rather than overread.
    if (voice.position >= voice.length
        || ((source.set != set || set == nullptr) && ! resolve (voice, set, source))
        || voice.position >= source.numSamples)
    {
        voice.active = false;
        return;
    }

    // With position 950 in a 1000-frame sample and 100 frames wanted, 50 are added and the voice
    // stops below. Had exactly 50 been wanted, it would stay active until the next render finds it
    // used up.
    const auto end = std::min (voice.length, source.numSamples);
    const auto frames = std::min (to - from, end - voice.position);
    // Equal flags cancel out: an inverted sample under phaseInvert plays with its stored sign.
    const float factor = (span.phaseInvert == source.invertPolarity ? 1.0f : -1.0f) * voice.gain;
    addScaled (span.wetLeft + from, source.left + voice.position, factor, frames);
    addScaled (span.wetRight + from, source.right + voice.position, factor, frames);
    voice.position += frames;

    // Per-frame rendering would find it used up at the next frame of this span.
    if (from + frames < to)
        voice.active = false;
}
} // namespace kestorpad
