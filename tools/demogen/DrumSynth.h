#pragma once
#include <cstdint>
#include <vector>

namespace demogen
{
/** One synthetic drum hit: a low sine and a burst of noise, each with an exponential decay,
    starting from silence exactly at the onset frame. */
struct DrumVoice
{
    float sineHz = 60.0f;
    float sineLevel = 1.0f;
    float sineDecayMs = 150.0f;
    float noiseLevel = 0.3f;
    float noiseDecayMs = 20.0f;
    bool brightNoise = false;     // first difference of the noise: a hat rather than a snare
};

struct DrumHit
{
    int onsetFrame = 0;
    DrumVoice voice;
    float gain = 1.0f;
};

DrumVoice kickVoice();
DrumVoice snareVoice();
DrumVoice hatVoice();

/** Adds a hit into `audio` (one channel); frames beyond the end are dropped. `seed` fixes the
    noise so renders are repeatable. */
void addDrumHit (std::vector<float>& audio, double sampleRate, const DrumHit& hit, uint32_t seed);

/** Renders hits into a silent channel of `numFrames` frames. */
std::vector<float> renderHits (const std::vector<DrumHit>& hits, int numFrames, double sampleRate);

/** A rock beat: kick on 1 and 3, snare on 2 and 4, hats on eighth notes, for `bars` bars in 4/4. */
std::vector<DrumHit> demoBeat (double sampleRate, double bpm, int bars);
} // namespace demogen
