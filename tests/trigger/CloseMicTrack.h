#pragma once
#include "DrumSignal.h"
#include "RecordedDrumKit.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// A close-mic drum track built from recordings, as a drum trigger meets it on
// a real session: the drum played at strengths from about -10 dB to full with
// gaps of 70 to 600 ms, and the other drum and the hi-hats leaking in 20 dB
// down on patterns of their own. The true attack of each placed recording is
// where it first reaches 10 % of its peak. A fixed seed gives the same track
// on every run.
namespace closemic
{
enum class Drum { kick, snare };

/** The arrangement the detector's rules and the first floors were worked out on. */
constexpr uint32_t tunedSeed = 2812;

/** Arrangements kept from every rule and floor: the evaluation's honest figures come from these.
    No rule, constant or floor may be tuned by looking at tracks built with them. */
constexpr uint32_t heldOutSeeds[] = { 1618, 7351 };

struct TrackSettings
{
    uint32_t seed = tunedSeed;
    int hits = 120;
    float fullPeak = 0.89f;         // peak of a hit at full strength (-1 dBFS)
    float minStrength = 0.3f;
    float minGapMs = 70.0f, maxGapMs = 600.0f;
    float bleedDb = -20.0f;
    float hatMinGapMs = 110.0f, hatMaxGapMs = 260.0f;
};

/** Where a recording was placed on the track and how hard it was played (a share of full strength). */
struct Placement
{
    int64_t start = 0;
    float strength = 1.0f;
};

struct Track
{
    std::vector<float> audio;
    std::vector<int64_t> attacks;   // true attacks of the close-mic drum, in samples
    std::vector<Placement> placements;   // of the close-mic drum's recordings, one per attack
    std::vector<int64_t> bleedAttacks, hatAttacks;   // attacks of the other drum's and the hats' bleed
    double sampleRate = 48000.0;
};

/** Uniform numbers from a fixed seed, the same on every platform. */
class Dice
{
public:
    explicit Dice (uint32_t seed) : noise (seed) {}
    float between (float low, float high) { return low + (high - low) * 0.5f * (noise.next() + 1.0f); }

private:
    drumsignal::Noise noise;
};

/** A time in milliseconds as a whole number of samples. */
inline int samplesOfMs (float ms, double rate = recordedkit::installedKitRate) { return (int) std::lround (ms * rate / 1000.0); }

/** The voices that start from `from` to `to` (samples, both included), and how far the one nearest
    to an attack starts from it. */
struct VoicesNear
{
    size_t count = 0;
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
};

inline VoicesNear voicesNear (const std::vector<int64_t>& onsets, int64_t attack, int64_t from = std::numeric_limits<int64_t>::min(),
                              int64_t to = std::numeric_limits<int64_t>::max())
{
    VoicesNear voices;

    for (const auto onset : onsets)
    {
        if (onset < from || onset > to)
            continue;

        ++voices.count;
        voices.nearestDistance = std::min (voices.nearestDistance, std::abs (onset - attack));
    }

    return voices;
}

inline int firstReaching (const std::vector<float>& audio, float level)
{
    for (size_t i = 0; i < audio.size(); ++i)
        if (std::abs (audio[i]) >= level)
            return (int) i;
    return 0;
}

/** Adds a recording into track from start, scaled to reach peak; returns its true attack (where it
    first reaches 10 % of its peak). */
inline int64_t placeLayer (std::vector<float>& track, const recordedkit::Layer& layer, int64_t start, float peak)
{
    const auto gain = peak / layer.peak;

    for (size_t s = 0; s < layer.audio.size() && start + (int64_t) s < (int64_t) track.size(); ++s)
        track[(size_t) start + s] += gain * layer.audio[s];

    return start + firstReaching (layer.audio, 0.1f * layer.peak);
}

/** Plays instrument on its own pattern into track; returns each placed recording's attack, and
    adds where it was placed and how hard to placements when given. */
inline std::vector<int64_t> playPattern (std::vector<float>& track, const recordedkit::Instrument& instrument, double rate,
                                         Dice& dice, int hits, float peakAtFull, float minStrength, float minGapMs,
                                         float maxGapMs, int firstSample, std::vector<Placement>* placements = nullptr)
{
    std::vector<int64_t> attacks;
    auto position = (double) firstSample;

    for (int i = 0; i < hits; ++i)
    {
        const auto strength = dice.between (minStrength, 1.0f);
        attacks.push_back (placeLayer (track, instrument.layerFor (strength), std::llround (position), strength * peakAtFull));

        if (placements != nullptr)
            placements->push_back ({ std::llround (position), strength });

        position += rate * 0.001 * dice.between (minGapMs, maxGapMs);
    }

    return attacks;
}

/** How loud a hit sounds on the track: its loudest sample over the 30 ms from its attack (the
    bleed and the tail of the hit before included), in dB against a hit at full strength. */
inline double levelDbAt (const Track& track, size_t hit, float fullPeak = TrackSettings{}.fullPeak)
{
    const auto from = (size_t) track.attacks[hit];
    const auto to = std::min (track.audio.size(), from + (size_t) samplesOfMs (30.0f, track.sampleRate));
    float peak = 0.0f;

    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (track.audio[i]));

    return 20.0 * std::log10 (std::max (1.0e-6f, peak / fullPeak));
}

/** The time from the attack before a hit to its own, in ms; 0 for the first hit. */
inline double gapMsBefore (const Track& track, size_t hit)
{
    return hit == 0 ? 0.0 : (double) (track.attacks[hit] - track.attacks[hit - 1]) * 1000.0 / track.sampleRate;
}

inline Track buildTrack (const recordedkit::Kit& kit, Drum drum, const TrackSettings& settings = {})
{
    Track track;
    track.sampleRate = kit.sampleRate;
    const auto rate = kit.sampleRate;
    const auto length = (size_t) (rate * (0.3 + (double) settings.hits * settings.maxGapMs * 0.001 * 0.6 + 2.0));
    track.audio.assign (length, 0.0f);

    const auto& close = drum == Drum::kick ? kit.kick : kit.snare;
    const auto& other = drum == Drum::kick ? kit.snare : kit.kick;
    const auto bleed = std::pow (10.0f, settings.bleedDb / 20.0f) * settings.fullPeak;
    Dice dice (settings.seed + (drum == Drum::kick ? 0u : 1u));

    track.attacks = playPattern (track.audio, close, rate, dice, settings.hits, settings.fullPeak, settings.minStrength,
                                 settings.minGapMs, settings.maxGapMs, (int) (rate * 0.3), &track.placements);
    const auto end = track.attacks.back();

    // The bleed runs through the same stretch of time on patterns of its own.
    Dice bleedDice (settings.seed * 7u + 3u);
    const auto averageGap = 0.5f * (settings.minGapMs + settings.maxGapMs);
    const auto otherHits = (int) ((double) end / (rate * 0.001 * averageGap));
    track.bleedAttacks = playPattern (track.audio, other, rate, bleedDice, otherHits, bleed, settings.minStrength, settings.minGapMs,
                 settings.maxGapMs, (int) (rate * 0.45));

    const auto hatGap = 0.5f * (settings.hatMinGapMs + settings.hatMaxGapMs);
    const auto hatHits = (int) ((double) end / (rate * 0.001 * hatGap));
    track.hatAttacks = playPattern (track.audio, kit.hat, rate, bleedDice, hatHits, bleed, settings.minStrength, settings.hatMinGapMs,
                 settings.hatMaxGapMs, (int) (rate * 0.2));
    return track;
}
} // namespace closemic
