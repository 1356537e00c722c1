#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <cstdio>
#include <limits>

// Hits that land in the ringing tail of the hit before (70-350 ms after it): the suppressor holds
// their attacks down and they are placed where it reopens, some milliseconds into them. The
// high-passed input ahead of the suppressor dates them back to their attacks. A hit placed right at
// the reopen has only a few samples of that input behind its onset, so the region of its attack is
// also measured against the level of the newest millisecond. Close-mic tracks of recorded kits with
// the other drum and the hats bleeding in 20 dB down; each track's seed picks its hits and gaps.
namespace
{
struct HeldDownCase
{
    const char* name;
    const char* kit;
    closemic::Drum drum;
    uint32_t seed;
    int minWithin2Ms;   // of the hits in another's tail, how many have a voice within 2 ms
};

constexpr float heldDownTailMs = 350.0f;

int64_t heldDownNearest (const std::vector<int64_t>& voiceOnsets, int64_t truth)
{
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const auto onset : voiceOnsets)
        if (std::abs (onset - truth) < std::abs (best))
            best = onset - truth;
    return best;
}
} // namespace

class HeldDownAttack : public ::testing::TestWithParam<HeldDownCase> {};

TEST_P (HeldDownAttack, HitsInAnotherHitsTailStartAtTheirAttacks)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, c.drum, settings);

    detectortest::Harness h (track.sampleRate);
    h.run (track.audio, 512);
    const auto heldDownOnsets = h.acceptedOnsets();

    int inTail = 0, within = 0;

    for (size_t i = 1; i < track.attacks.size(); ++i)
    {
        if (track.attacks[i] - track.attacks[i - 1] > closemic::samplesOfMs (heldDownTailMs))
            continue;

        ++inTail;
        within += std::abs (heldDownNearest (heldDownOnsets, track.attacks[i])) <= closemic::samplesOfMs (2.0f) ? 1 : 0;
    }

    std::printf ("[ in tail  ] %s: %d of %d within 2 ms\n", c.name, within, inTail);
    EXPECT_GE (within, c.minWithin2Ms) << c.name << ": of " << inTail << " hits in another hit's tail";
}

INSTANTIATE_TEST_SUITE_P (Recordings, HeldDownAttack, ::testing::Values (
    HeldDownCase { "clickKickSeed4242", "BJA_Pacific", closemic::Drum::kick, 4242u, 43 },
    HeldDownCase { "clickKickSeed77", "BJA_Pacific", closemic::Drum::kick, 77u, 39 },
    HeldDownCase { "clickKickSeed1", "BJA_Pacific", closemic::Drum::kick, 1u, 41 },
    HeldDownCase { "slowSnareSeed1", "Millo-Drums_v.1", closemic::Drum::snare, 1u, 41 },
    HeldDownCase { "slowSnareSeed77", "Millo-Drums_v.1", closemic::Drum::snare, 77u, 47 },
    HeldDownCase { "slowSnareSeed4242", "Millo-Drums_v.1", closemic::Drum::snare, 4242u, 33 },
    HeldDownCase { "stickSnareSeed2812", "BJA_Pacific", closemic::Drum::snare, 2812u, 62 },
    HeldDownCase { "beaterKickSeed2812", "VariBreaks", closemic::Drum::kick, 2812u, 55 },
    HeldDownCase { "ringingKickSeed9001", "rumpf_kit_z01_h2", closemic::Drum::kick, 9001u, 54 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
