#include <gtest/gtest.h>
#include "NamedHit.h"
#include "TrackExcerpt.h"
#include <algorithm>
#include <string>

// A soft kick 110-220 ms after the one before, the other drum and the hats bleeding in 20 dB down.
// Its head moves ahead of the beater: a first lobe out of quiet, a deep dip, then the body some 4 ms
// later. The hit is accepted a few samples into the body, so the millisecond that tells a kick's body
// from a snare's holds only the steep edge out of the dip, which is brighter than the body's cycles.
// The voice starts at the lobe all the same. Each case plays the 600 ms of a close-mic track up to
// 100 ms past the kick.
namespace
{
struct BodyEdgeCase
{
    const char* name;
    uint32_t seed;
    int64_t attack;   // the kick's attack in the track, in samples
};
} // namespace

class LobeAheadOfBodyEdgeKick : public ::testing::TestWithParam<BodyEdgeCase> {};

TEST_P (LobeAheadOfBodyEdgeKick, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("BJA_Pacific");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("BJA_Pacific");

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, closemic::Drum::kick, settings);
    ASSERT_NE (std::find (track.attacks.begin(), track.attacks.end(), c.attack), track.attacks.end()) << c.name;
    namedhit::expectAttackAsNamed (track, c.attack, c.name);

    const auto voices = closemic::voicesAroundAttack (track, c.attack);

    EXPECT_EQ (voices.count, 1u) << c.name;
    EXPECT_LE (voices.nearestDistance, closemic::samplesOfMs (2.0f))
        << c.name << ": the voice starts " << closemic::msOff (voices.nearestDistance, track) << " ms off the attack";
}

// These went out 3.5-4.4 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (Recordings, LobeAheadOfBodyEdgeKick, ::testing::Values (
    BodyEdgeCase { "minus5p7dB172msAfterKickSeed2812", 2812u, 412944 },
    BodyEdgeCase { "minus4p4dB120msAfterKickSeed9001", 9001u, 242435 },
    BodyEdgeCase { "minus3p2dB112msAfterKickSeed9001", 9001u, 571674 },
    BodyEdgeCase { "minus7p1dB213msAfterKickSeed1", 1u, 301091 },
    BodyEdgeCase { "minus5p6dB162msAfterKickSeed77", 77u, 1611696 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
