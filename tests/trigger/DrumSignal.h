#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

// Synthetic drum track for detector and playback tests: each hit is a burst of
// decaying noise (the stick) over a decaying low sine (the shell), starting
// abruptly from whatever came before at a known sample.
namespace drumsignal
{
struct DrumHit
{
    int onsetSample = 0;
    float amplitude = 0.5f;     // peak of the noise part; the tone part scales with it
    float noiseDecayMs = 18.0f;
    float toneHz = 90.0f;
    float toneDecayMs = 110.0f;
    float toneMix = 0.6f;
    float attackMs = 0.0f;      // linear rise to full level; 0 starts at full level
};

/** Small deterministic noise source, so every run produces the same track. */
class Noise
{
public:
    explicit Noise (uint32_t seed) : state (seed != 0 ? seed : 1u) {}

    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) ((double) state / 4294967295.0 * 2.0 - 1.0);
    }

private:
    uint32_t state;
};

/** Adds one hit into track (mono), clipped at the track's end. */
inline void addHit (std::vector<float>& track, double sampleRate, const DrumHit& hit, uint32_t seed = 7)
{
    Noise noise (seed + (uint32_t) hit.onsetSample);
    const auto length = (int) track.size();
    const auto tailSamples = (int) (sampleRate * 0.6);
    const auto twoPi = 6.283185307179586;
    const auto attackSamples = sampleRate * 0.001 * hit.attackMs;

    for (int i = 0; i < tailSamples && hit.onsetSample + i < length; ++i)
    {
        if (hit.onsetSample + i < 0)
            continue;

        const auto t = (double) i / sampleRate;
        const auto noisePart = noise.next() * std::exp (-t * 1000.0 / hit.noiseDecayMs);
        const auto tonePart = hit.toneMix * std::sin (twoPi * hit.toneHz * t) * std::exp (-t * 1000.0 / hit.toneDecayMs);
        const auto attack = (double) i < attackSamples ? (double) i / attackSamples : 1.0;
        track[(size_t) (hit.onsetSample + i)] += (float) (attack * hit.amplitude * (noisePart + tonePart));
    }
}

/** A track of length samples holding the given hits over digital silence. */
inline std::vector<float> renderTrack (int length, double sampleRate, const std::vector<DrumHit>& hits)
{
    std::vector<float> track ((size_t) length, 0.0f);

    for (const auto& hit : hits)
        addHit (track, sampleRate, hit);

    return track;
}

/** Hits of one amplitude at the given onsets. */
inline std::vector<DrumHit> hitsAt (const std::vector<int>& onsets, float amplitude)
{
    std::vector<DrumHit> hits;

    for (auto onset : onsets)
    {
        DrumHit hit;
        hit.onsetSample = onset;
        hit.amplitude = amplitude;
        hits.push_back (hit);
    }

    return hits;
}
} // namespace drumsignal
