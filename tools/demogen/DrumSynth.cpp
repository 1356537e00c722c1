/*
 * Renders drum hits by mixing decaying sines and noise into one channel of float audio. demoBeat
 * lays out a pattern as a list of hits, renderHits gives each hit its own noise seed, and
 * addDrumHit sums the hit onto what the buffer already holds, without limiting the level. The same
 * arguments give the same noise sequence, as the generator's whole state comes from the seed.
 */
#include "DrumSynth.h"
#include <cmath>

namespace demogen
{
namespace
{
constexpr double twoPi = 6.283185307179586;

/** xorshift32: deterministic white noise in -1..1 without the C++ library's distributions,
    whose output differs between standard libraries. */
float nextNoise (uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // A nonzero state runs from 1 to 4294967295, and half of that maximum maps the range onto
    // -1..1.
    return (float) ((double) state / 2147483647.5 - 1.0);
}

// A decay of 8 ms at 48 kHz gives exp (-1/384), about 0.9974 per frame. The 0.01 ms floor keeps a
// zero decay from dividing by 0.
double decayPerSample (float decayMs, double sampleRate)
{
    // Falls to 1/e after decayMs.
    return std::exp (-1000.0 / (std::max (0.01, (double) decayMs) * sampleRate));
}
} // namespace

DrumVoice kickVoice()  { return { 55.0f, 0.9f, 180.0f, 0.25f, 8.0f, false }; }
DrumVoice snareVoice() { return { 190.0f, 0.35f, 60.0f, 0.6f, 110.0f, false }; }
DrumVoice hatVoice()   { return { 0.0f, 0.0f, 1.0f, 0.35f, 25.0f, true }; }

void addDrumHit (std::vector<float>& audio, double sampleRate, const DrumHit& hit, uint32_t seed)
{
    const auto& v = hit.voice;
    const auto sineStep = twoPi * v.sineHz / sampleRate;
    const auto sineDecay = decayPerSample (v.sineDecayMs, sampleRate);
    const auto noiseDecay = decayPerSample (v.noiseDecayMs, sampleRate);
    // After 8 time constants the slower envelope is down to e^-8, about 0.0003 of its start, so
    // stopping there is inaudible.
    const auto length = (int) (sampleRate * 0.001 * 8.0 * std::max (v.sineDecayMs, v.noiseDecayMs));

    // xorshift never leaves state 0, which would turn the noise into a constant -1.
    uint32_t state = seed == 0 ? 0x9E3779B9u : seed;
    double sineEnvelope = v.sineLevel, noiseEnvelope = v.noiseLevel;
    float previousNoise = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        const auto frame = (size_t) hit.onsetFrame + (size_t) i;

        // A negative onset drops the whole hit, not just its early frames; this test also catches
        // the wrapped value that the cast above gives.
        if (hit.onsetFrame < 0 || frame >= audio.size())
            break;

        const auto white = nextNoise (state);
        // Halving the difference of two values in -1..1 keeps the bright noise in that range.
        const auto noise = v.brightNoise ? 0.5f * (white - previousNoise) : white;
        previousNoise = white;

        // sin starts at 0, so the hit rises out of silence at its onset frame.
        const auto sample = sineEnvelope * std::sin (sineStep * i) + noiseEnvelope * noise;
        audio[frame] += (float) (hit.gain * sample);

        sineEnvelope *= sineDecay;
        noiseEnvelope *= noiseDecay;
    }
}

std::vector<float> renderHits (const std::vector<DrumHit>& hits, int numFrames, double sampleRate)
{
    std::vector<float> audio ((size_t) std::max (0, numFrames), 0.0f);
    uint32_t seed = 1;

    // The seed counts hits, so inserting one changes the noise of those after it.
    for (const auto& hit : hits)
        addDrumHit (audio, sampleRate, hit, 0x2545F491u * seed++);

    return audio;
}

std::vector<DrumHit> demoBeat (double sampleRate, double bpm, int bars)
{
    std::vector<DrumHit> hits;
    const auto eighth = sampleRate * 30.0 / bpm;

    for (int step = 0; step < bars * 8; ++step)
    {
        // Rounding each multiple, rather than adding up a rounded step, keeps late onsets from
        // drifting.
        const auto onset = (int) std::lround (step * eighth);
        const auto inBar = step % 8;

        hits.push_back ({ onset, hatVoice(), inBar % 2 == 0 ? 0.5f : 0.3f });

        // Step 13 of every 16 adds a softer kick just after beat 3 of each second bar.
        if (inBar == 0 || inBar == 4 || (inBar == 5 && step % 16 == 13))
            hits.push_back ({ onset, kickVoice(), inBar == 5 ? 0.6f : 0.9f });

        if (inBar == 2 || inBar == 6)
            hits.push_back ({ onset, snareVoice(), 0.8f });
    }

    return hits;
}
} // namespace demogen
