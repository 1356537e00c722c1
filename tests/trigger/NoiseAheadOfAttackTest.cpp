#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <limits>
#include <map>

// A snare recording that begins with some milliseconds of noise, under a tenth of the hit's peak,
// before its attack jumps out of it: the detector accepts the hit a fraction of a millisecond into
// the attack, when the noise still reaches a third of the little that has arrived. The voice starts
// at the attack, not in the noise. Kicks whose click precedes the body by milliseconds keep the
// click as their attack.
namespace
{
struct NoiseAheadCase
{
    const char* name;
    const char* kit;
    closemic::Drum drum;
    float previousStrength;   // a hit of the same drum before it, relative to a full hit
    float gapMs;              // from that hit to this one
    float strength;
    float toleranceMs;        // how far each voice may start from its hit's attack
};

constexpr float noiseAheadFullPeak = 0.89f;   // -1 dBFS

} // namespace

class NoiseAheadOfAttack : public ::testing::TestWithParam<NoiseAheadCase> {};

TEST_P (NoiseAheadOfAttack, VoiceStartsAtTheAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);
    const auto& drum = c.drum == closemic::Drum::kick ? kit.kick : kit.snare;

    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto previousStart = closemic::samplesOfMs (200.0f);
    const auto previousAttack = closemic::placeLayer (track, drum.layerFor (c.previousStrength), previousStart,
                                                      c.previousStrength * noiseAheadFullPeak);
    const auto attack = closemic::placeLayer (track, drum.layerFor (c.strength), previousStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * noiseAheadFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    const auto nearest = [&onsets] (int64_t truth)
    {
        int64_t best = std::numeric_limits<int64_t>::max();
        for (const auto onset : onsets)
            if (std::abs (onset - truth) < std::abs (best))
                best = onset - truth;
        return best;
    };

    const auto toMs = [] (int64_t samples) { return (double) samples * 1000.0 / recordedkit::installedKitRate; };

    EXPECT_EQ (onsets.size(), 2u) << c.name << ": one voice per hit";

    for (const auto truth : { previousAttack, attack })
        EXPECT_LE (std::abs (nearest (truth)), closemic::samplesOfMs (c.toleranceMs))
            << c.name << ": the voice of the hit at " << toMs (truth) << " ms starts " << toMs (nearest (truth)) << " ms off its attack";
}

// The noisy snare's voices started 2.9 ms early, on a bump of its noise, and the noisy soft kicks'
// 2.4-4.5 ms early, where their tracker began in the noise. The kicks' clicks and soft attacks,
// and a snare without noise ahead of it, are where they were.
INSTANTIATE_TEST_SUITE_P (Recordings, NoiseAheadOfAttack, ::testing::Values (
    NoiseAheadCase { "noisySnareMinus2dBAfterMinus2dB", "VariBreaks", closemic::Drum::snare, 0.8f, 400.0f, 0.8f, 1.0f },
    NoiseAheadCase { "noisySnareMinus4dBAfterMinus4dB", "VariBreaks", closemic::Drum::snare, 0.6f, 300.0f, 0.6f, 1.0f },
    NoiseAheadCase { "noisySnareMinus3dBAfterMinus3dB", "VariBreaks", closemic::Drum::snare, 0.7f, 350.0f, 0.7f, 1.0f },
    NoiseAheadCase { "noisySnareMinus6dBAfterMinus2dB", "VariBreaks", closemic::Drum::snare, 0.8f, 250.0f, 0.5f, 1.0f },
    NoiseAheadCase { "noisySnareMinus8dBAfterMinus2dB", "VariBreaks", closemic::Drum::snare, 0.8f, 500.0f, 0.4f, 1.0f },
    NoiseAheadCase { "noisySnareMinus1dBAfterMinus6dB", "VariBreaks", closemic::Drum::snare, 0.5f, 200.0f, 0.9f, 1.0f },
    // Loud hits of the noisy snare are accepted at their first samples over the threshold, when the
    // noise ahead still reaches most of the little that has arrived; their voices started 3-7 ms
    // early, on the noise.
    NoiseAheadCase { "noisySnareFullAfterFull", "VariBreaks", closemic::Drum::snare, 1.0f, 300.0f, 1.0f, 1.0f },
    NoiseAheadCase { "noisySnareFullAfterMinus6dB", "VariBreaks", closemic::Drum::snare, 0.5f, 400.0f, 1.0f, 1.0f },
    NoiseAheadCase { "noisySnareMinusHalfDbAfterMinus6dBAt200ms", "VariBreaks", closemic::Drum::snare, 0.5f, 200.0f, 0.95f, 1.0f },
    NoiseAheadCase { "noisySnareMinus1dBAfterMinus2dBAt500ms", "VariBreaks", closemic::Drum::snare, 0.8f, 500.0f, 0.9f, 1.0f },
    NoiseAheadCase { "softAttackKickFullAfterFull", "VariBreaks", closemic::Drum::kick, 1.0f, 400.0f, 1.0f, 2.0f },
    NoiseAheadCase { "softAttackKickMinus6dBAfterMinus2dB", "VariBreaks", closemic::Drum::kick, 0.8f, 400.0f, 0.5f, 2.0f },
    NoiseAheadCase { "clickAheadOfBodyKickMinus6dBAfterFull", "BJA_Pacific", closemic::Drum::kick, 1.0f, 400.0f, 0.5f, 2.0f },
    NoiseAheadCase { "clickAheadOfBodyKickFullAfterMinus4dB", "BJA_Pacific", closemic::Drum::kick, 0.6f, 400.0f, 1.0f, 2.0f },
    NoiseAheadCase { "secondKitKickMinus4dBAfterFull", "Millo-Drums_v.1", closemic::Drum::kick, 1.0f, 300.0f, 0.6f, 2.0f },
    NoiseAheadCase { "thirdKitKickMinus4dBAfterFull", "ForzeeStereo", closemic::Drum::kick, 1.0f, 300.0f, 0.6f, 2.0f },
    NoiseAheadCase { "cleanSnareMinus6dBAfterFull", "ElectricEmpireKit", closemic::Drum::snare, 1.0f, 300.0f, 0.5f, 1.0f },
    // A soft kick whose recording begins with weak noise: its tracker starts on the noise and
    // follows the rounded attack past its usual life; the voice starts where the attack rose out
    // of the noise, not milliseconds earlier where the tracker began.
    NoiseAheadCase { "noisyKickMinus3dBAfterMinus2dB", "VariBreaks", closemic::Drum::kick, 0.8f, 600.0f, 0.7f, 2.0f },
    NoiseAheadCase { "noisyKickMinus4dBAfterFull", "VariBreaks", closemic::Drum::kick, 1.0f, 530.0f, 0.65f, 2.0f },
    NoiseAheadCase { "noisyKickMinus3dBAfterMinus3dBAt450ms", "VariBreaks", closemic::Drum::kick, 0.7f, 450.0f, 0.7f, 2.0f },
    NoiseAheadCase { "noisyKickMinus3dBAfterMinus3dBAt300ms", "VariBreaks", closemic::Drum::kick, 0.7f, 300.0f, 0.68f, 2.0f },
    NoiseAheadCase { "noisyKickMinus4dBAfterMinus2dB", "VariBreaks", closemic::Drum::kick, 0.8f, 400.0f, 0.6f, 2.0f },
    NoiseAheadCase { "noisyKickMinus2dBAfterFull", "VariBreaks", closemic::Drum::kick, 1.0f, 500.0f, 0.75f, 2.0f },
    NoiseAheadCase { "noisyKickMinus3dBAfterMinus1dB", "VariBreaks", closemic::Drum::kick, 0.9f, 250.0f, 0.72f, 2.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The noisy snare with a hat or the kick's bleed (20 dB down) just before or inside its noise: the
// weak sound carries the detector near the threshold, and the hit is accepted within its first
// fraction of a millisecond, its peak so far still a good share of the noise's. The voice starts
// at the attack, not on the noise or the weak sound ahead of it.
namespace
{
struct NoiseBehindWeakSoundCase
{
    const char* name;
    bool hat;               // else the kick's bleed
    float offsetMs;         // where the weak sound begins, from the start of the snare's recording
    float strength;
};
} // namespace

class NoiseAheadOfAttackBehindWeakSound : public ::testing::TestWithParam<NoiseBehindWeakSoundCase> {};

TEST_P (NoiseAheadOfAttackBehindWeakSound, VoiceStartsAtTheAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("VariBreaks");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("VariBreaks");

    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto previousStart = closemic::samplesOfMs (200.0f);
    const auto hitStart = previousStart + closemic::samplesOfMs (400.0f);
    const auto previousAttack = closemic::placeLayer (track, kit.snare.layerFor (0.9f), previousStart, 0.9f * noiseAheadFullPeak);
    const auto attack = closemic::placeLayer (track, kit.snare.layerFor (c.strength), hitStart, c.strength * noiseAheadFullPeak);
    const auto& weak = c.hat ? kit.hat : kit.kick;
    closemic::placeLayer (track, weak.layerFor (1.0f), hitStart + closemic::samplesOfMs (c.offsetMs), 0.1f * noiseAheadFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    EXPECT_EQ (onsets.size(), 2u) << c.name << ": one voice per hit, none for the weak sound";

    for (const auto truth : { previousAttack, attack })
    {
        const auto [voices, nearestDistance] = closemic::voicesNear (onsets, truth, truth - closemic::samplesOfMs (20.0f),
                                                                     truth + closemic::samplesOfMs (20.0f));
        EXPECT_EQ (voices, 1u) << c.name;
        EXPECT_LE (nearestDistance, closemic::samplesOfMs (1.0f))
            << c.name << ": the voice starts " << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
    }
}

// Their voices started 3-13 ms early.
INSTANTIATE_TEST_SUITE_P (Recordings, NoiseAheadOfAttackBehindWeakSound, ::testing::Values (
    NoiseBehindWeakSoundCase { "hat12msAheadOfMinus3dBSnare", true, -12.0f, 0.7f },
    NoiseBehindWeakSoundCase { "hat3msAheadOfMinus2dBSnare", true, -3.0f, 0.8f },
    NoiseBehindWeakSoundCase { "hatInTheNoiseOfMinus1dBSnare", true, 4.0f, 0.9f },
    NoiseBehindWeakSoundCase { "kickBleed4msAheadOfMinus3dBSnare", false, -4.0f, 0.7f },
    NoiseBehindWeakSoundCase { "kickBleed6msAheadOfMinus1dBSnare", false, -6.0f, 0.9f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
