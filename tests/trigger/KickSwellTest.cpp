#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include "TrackExcerpt.h"
#include <string>

// Some kicks swell in their own ringing 30-50 ms after the stroke, in one recording to twice the
// level of the first body, with no click of their own. The swell belongs to the hit: one voice,
// at the stroke.
namespace
{
struct SwellCase
{
    const char* name;
    int kick;              // which of the kit's kicks: 0 the first
    float strength;
    float earlierStrength; // of the same kick ahead of it (0: none)
    float gapMs;           // from that kick
};

constexpr const char* swellKit = "rumpf_kit_z01_h2";
constexpr float swellFullPeak = 0.89f;   // -1 dBFS
constexpr float swellBleedPeak = 0.1f * swellFullPeak;
} // namespace

class KickSwell : public ::testing::TestWithParam<SwellCase> {};

TEST_P (KickSwell, FiresOnceAtTheStroke)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (swellKit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (swellKit);
    const auto kick = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (swellKit),
                                                  recordedkit::Role::kick, c.kick, recordedkit::installedKitRate);
    ASSERT_FALSE (kick.isEmpty()) << swellKit << " has no kick " << c.kick;

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 600.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);

    if (c.earlierStrength > 0.0f)
        closemic::placeLayer (track, kick.layerFor (c.earlierStrength), firstStart, c.earlierStrength * swellFullPeak);

    // A hat leaks in 20 dB down between the two, as on a session.
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), swellBleedPeak);
    const auto attack = closemic::placeLayer (track, kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * swellFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (65.0f));

    EXPECT_EQ (voices, 1u) << c.name << ": the swell fired a voice of its own";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// Each fired a second voice on the swell, some 40 ms after the attack (the kit's second kick).
INSTANTIATE_TEST_SUITE_P (SecondKick, KickSwell, ::testing::Values (
    SwellCase { "fullAlone", 1, 1.0f, 0.0f, 200.0f },
    SwellCase { "minus0p4dBAlone", 1, 0.95f, 0.0f, 200.0f },
    SwellCase { "full300msAfterMinus1p9dB", 1, 1.0f, 0.8f, 300.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A kick whose body swells for some 20 ms out of a long first half-cycle at two fifths of it (the
// kit's third kick). Played softly after a louder one, its body crosses the threshold only some
// 19 ms in, where the hit is dated back to its attack. Each fired a second voice at the body.
INSTANTIATE_TEST_SUITE_P (ThirdKick, KickSwell, ::testing::Values (
    SwellCase { "minus9p5dB400msAfterFull", 2, 0.335f, 1.0f, 400.0f },
    SwellCase { "minus8p9dB300msAfterMinus4p4dB", 2, 0.36f, 0.6f, 300.0f },
    SwellCase { "minus10p5dB500msAfterMinus1p9dB", 2, 0.30f, 0.8f, 500.0f },
    SwellCase { "minus9p9dB350msAfterMinus0p9dB", 2, 0.32f, 0.9f, 350.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A kick whose ringing swells again to the level of its first body some 55-61 ms after the stroke,
// past the swell zone (the kit's first kick), played after another. Each fired a second voice at
// the swell, some 56 ms after the attack.
INSTANTIATE_TEST_SUITE_P (FirstKick, KickSwell, ::testing::Values (
    SwellCase { "minus2p6dB118msAfterMinus0p4dB", 0, 0.741f, 0.955f, 118.0f },
    SwellCase { "minus5p2dB100msAfterMinus7p2dB", 0, 0.55f, 0.437f, 100.0f },
    SwellCase { "minus6p1dB176msAfterMinus3p6dB", 0, 0.495f, 0.661f, 176.0f },
    SwellCase { "minus8p8dB175msAfterMinus6p1dB", 0, 0.363f, 0.495f, 175.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The same kick played softly (-9 to -10.5 dB) a quarter second after a louder one: its ringing
// swells some 47 ms after the stroke with its highs barely rising. Each fired a second voice there.
INSTANTIATE_TEST_SUITE_P (FirstKickSoft, KickSwell, ::testing::Values (
    SwellCase { "minus10p5dB240msAfterMinus3p7dB", 0, 0.30f, 0.65f, 240.0f },
    SwellCase { "minus10p5dB257msAfterMinus4p4dB", 0, 0.30f, 0.60f, 257.0f },
    SwellCase { "minus8p9dB257msAfterMinus3p1dB", 0, 0.36f, 0.70f, 257.0f },
    SwellCase { "minus8p9dB257msAfterMinus0p9dB", 0, 0.36f, 0.90f, 257.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// After a voice started a few ms ahead of the stroke, the swell of the same kick (played at -2 to
// -3 dB some 100 ms after another) stands over the tail past the swell zone, which held it down.
// It fired a voice of its own there.
class KickSwellPastZone : public ::testing::TestWithParam<SwellCase> {};

TEST_P (KickSwellPastZone, FiresNothingOnTheSwell)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (swellKit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (swellKit);
    const auto kick = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (swellKit),
                                                  recordedkit::Role::kick, c.kick, recordedkit::installedKitRate);
    ASSERT_FALSE (kick.isEmpty()) << swellKit << " has no kick " << c.kick;

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 600.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kick.layerFor (c.earlierStrength), firstStart, c.earlierStrength * swellFullPeak);
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), swellBleedPeak);
    const auto attack = closemic::placeLayer (track, kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * swellFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto swellVoices = closemic::voicesNear (h.acceptedOnsets(), attack, attack + closemic::samplesOfMs (20.0f),
                                                   attack + closemic::samplesOfMs (70.0f)).count;
    EXPECT_EQ (swellVoices, 0u) << c.name << ": the swell fired a voice of its own";
}

INSTANTIATE_TEST_SUITE_P (FirstKick, KickSwellPastZone, ::testing::Values (
    SwellCase { "minus3p1dB101msAfterMinus2p5dB", 0, 0.70f, 0.75f, 101.0f },
    SwellCase { "minus2p5dB101msAfterMinus1p4dB", 0, 0.75f, 0.85f, 101.0f },
    SwellCase { "minus1p9dB101msAfterMinus0p9dB", 0, 0.80f, 0.90f, 101.0f },
    SwellCase { "minus3p7dB115msAfterMinus0p4dB", 0, 0.65f, 0.95f, 115.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The second kick on the close-mic track (the kit's second snare bleeding in), some 350-580 ms after
// another: a long first half-cycle at a sixth of the first body, which is all but free of highs,
// then the body, and the swell to the hit's peak past the look-ahead. The attack is where the body
// rises out of that half-cycle: each voice started 4-5 ms early, on the half-cycle, taken for a
// beater click.
namespace
{
struct SwellOnTrackCase
{
    const char* name;
    uint32_t seed;   // of the track
    size_t hit;      // which of its kicks
};

constexpr float swellTrackContextMs = 700.0f;
constexpr float swellTrackTailMs = 100.0f;
} // namespace

class KickSwellOnTrack : public ::testing::TestWithParam<SwellOnTrackCase> {};

TEST_P (KickSwellOnTrack, FiresOnceWhereTheBodyRises)
{
    const auto& c = GetParam();
    auto kit = recordedkit::installedKit (swellKit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (swellKit);
    const auto folder = recordedkit::installedKitsFolder().getChildFile (swellKit);
    kit.kick = recordedkit::nthInstrument (folder, recordedkit::Role::kick, 1, recordedkit::installedKitRate);
    kit.snare = recordedkit::nthInstrument (folder, recordedkit::Role::snare, 1, recordedkit::installedKitRate);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.snare.isEmpty()) << swellKit << " has no second kick or snare";

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, closemic::Drum::kick, settings);
    ASSERT_LT (c.hit, track.attacks.size());

    const auto attack = track.attacks[c.hit];
    const auto onsets = closemic::onsetsAroundAttack (track, attack, swellTrackContextMs, swellTrackTailMs);
    const auto near = closemic::voicesNear (onsets, attack, attack - closemic::samplesOfMs (20.0f), attack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (near.count, 1u) << c.name;
    EXPECT_LE (near.nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                                   << closemic::msOff (near.nearestDistance, track) << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (SecondKick, KickSwellOnTrack, ::testing::Values (
    SwellOnTrackCase { "seed2812Kick1After417ms", 2812u, 1 },
    SwellOnTrackCase { "seed2812Kick78After471ms", 2812u, 78 },
    SwellOnTrackCase { "seed1Kick34After534ms", 1u, 34 },
    SwellOnTrackCase { "seed4242Kick92After576ms", 4242u, 92 },
    SwellOnTrackCase { "seed9001Kick65After354ms", 9001u, 65 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
