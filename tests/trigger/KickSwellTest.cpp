#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include "NamedHit.h"
#include "TrackExcerpt.h"
#include <string>

// Kicks that swell in their own ringing some tens of ms after the stroke (their single voice at
// the stroke is checked with the other kicks' own sounds in KickOwnSoundTest.cpp).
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
    namedhit::expectHitAsNamed (track, c.hit, c.name);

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
