#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cstdio>
#include <string>

// Hits in the ringing tail of the hit before whose attack breaks off for a moment: a snare's first
// stroke or a stick's click, a quieter stretch of a millisecond or so, then the body that reopens
// the suppressor. Their voices start at the first stroke, not at the body. Hats and the other
// drum bleeding in 20 dB down ahead of a hit are weak beside it and never pull a voice onto
// themselves. Short close-mic tracks of recorded kits; each track's seed picks its hits and gaps.
namespace
{
struct BrokenAttackCase
{
    const char* name;
    const char* kit;
    closemic::Drum drum;
    uint32_t seed;
    int minInTailWithin2Ms;   // of the hits in another hit's tail, how many have a voice within 2 ms
    int maxVoicesOnBleed;     // voices off the drum's own hits that land on a hat or the other drum
};

constexpr int brokenAttackHits = 24;
constexpr float brokenAttackTailMs = 350.0f;

bool brokenAttackHasVoiceNear (const std::vector<int64_t>& times, int64_t t)
{
    for (const auto time : times)
        if (std::abs (time - t) <= closemic::samplesOfMs (2.0f))
            return true;

    return false;
}
} // namespace

class BrokenAttack : public ::testing::TestWithParam<BrokenAttackCase> {};

TEST_P (BrokenAttack, HitsInAnotherHitsTailStartAtTheirFirstStroke)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    settings.hits = brokenAttackHits;
    const auto track = closemic::buildTrack (kit, c.drum, settings);

    detectortest::Harness h (track.sampleRate);
    h.run (track.audio, 512);
    const auto onsets = h.acceptedOnsets();

    int inTail = 0, within = 0, onBleed = 0;

    for (size_t i = 1; i < track.attacks.size(); ++i)
    {
        if (track.attacks[i] - track.attacks[i - 1] > closemic::samplesOfMs (brokenAttackTailMs))
            continue;

        ++inTail;
        within += brokenAttackHasVoiceNear (onsets, track.attacks[i]) ? 1 : 0;
    }

    for (const auto onset : onsets)
        if (! brokenAttackHasVoiceNear (track.attacks, onset)
            && (brokenAttackHasVoiceNear (track.hatAttacks, onset) || brokenAttackHasVoiceNear (track.bleedAttacks, onset)))
            ++onBleed;

    std::printf ("[ in tail  ] %s: %d of %d within 2 ms, %d voices on the bleed\n", c.name, within, inTail, onBleed);
    EXPECT_GE (within, c.minInTailWithin2Ms) << c.name << ": of " << inTail << " hits in another hit's tail";
    EXPECT_LE (onBleed, c.maxVoicesOnBleed) << c.name;
}

// Before, the region of a held-down attack ended at its first quiet millisecond, and fewer of these
// hits had a voice within 2 ms (most snares were placed at their body, 3-5 ms late): slow snare
// 6, 8, 11 of 11, 15, 15; stick snare 10, 8, 11 of 13, 11, 14; ringing snare 13 of 15; click kick
// 5 of 11; ringing kick 11 of 15. Before a held-down region went on across the dip in the input
// to a snare's first stroke: slow snare 7 of 11 (seed 1), 9 of 11 (seed 6), 10 of 12 (seed 9);
// stick snare 10 of 11 (seed 17).
INSTANTIATE_TEST_SUITE_P (Recordings, BrokenAttack, ::testing::Values (
    BrokenAttackCase { "slowSnareSeed1", "Millo-Drums_v.1", closemic::Drum::snare, 1u, 8, 0 },
    BrokenAttackCase { "slowSnareSeed2", "Millo-Drums_v.1", closemic::Drum::snare, 2u, 10, 0 },
    BrokenAttackCase { "slowSnareSeed6", "Millo-Drums_v.1", closemic::Drum::snare, 6u, 10, 0 },
    BrokenAttackCase { "slowSnareSeed9", "Millo-Drums_v.1", closemic::Drum::snare, 9u, 11, 0 },
    BrokenAttackCase { "slowSnareSeed14", "Millo-Drums_v.1", closemic::Drum::snare, 14u, 13, 0 },
    BrokenAttackCase { "stickSnareSeed11", "BJA_Pacific", closemic::Drum::snare, 11u, 12, 0 },
    BrokenAttackCase { "stickSnareSeed17", "BJA_Pacific", closemic::Drum::snare, 17u, 11, 0 },
    BrokenAttackCase { "stickSnareSeed21", "BJA_Pacific", closemic::Drum::snare, 21u, 13, 0 },
    BrokenAttackCase { "ringingSnareSeed4", "rumpf_kit_z01_h2", closemic::Drum::snare, 4u, 14, 0 },
    BrokenAttackCase { "clickKickSeed1", "BJA_Pacific", closemic::Drum::kick, 1u, 7, 1 },
    BrokenAttackCase { "ringingKickSeed5", "rumpf_kit_z01_h2", closemic::Drum::kick, 5u, 13, 1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
