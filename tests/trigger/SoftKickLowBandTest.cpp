#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include "NamedHit.h"
#include <algorithm>
#include <string>
#include <vector>

// A soft kick (-8 to -10 dB) in a close-mic track, the other drum and the hats bleeding in 20 dB
// down: the stretch from the kick ahead of it to the next. Its low band carries the kick, and
// while it rises the balance must not weigh it down against the kick's own slow envelope. It fires
// one voice at its attack; the bleed and the hats between the kicks fire none.
namespace
{
struct SoftKickCase
{
    const char* name;
    const char* kit;
    uint32_t seed;
    int64_t attack;   // of the soft kick in the seed's track
};
} // namespace

class SoftKickLowBand : public ::testing::TestWithParam<SoftKickCase> {};

TEST_P (SoftKickLowBand, FiresAtItsAttackAndTheBleedDoesNot)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, closemic::Drum::kick, settings);
    const auto hit = std::find (track.attacks.begin(), track.attacks.end(), c.attack);
    ASSERT_NE (hit, track.attacks.end()) << c.name << ": the track changed";
    ASSERT_GE (hit - track.attacks.begin(), 1) << c.name;
    namedhit::expectAttackAsNamed (track, c.attack, c.name);

    // From just ahead of the kick before it to just ahead of the kick after it (at most 200 ms on).
    const auto kickAhead = *(hit - 1);
    const auto from = kickAhead - closemic::samplesOfMs (10.0f);
    auto to = c.attack + closemic::samplesOfMs (200.0f);
    if (hit + 1 != track.attacks.end())
        to = std::min (to, *(hit + 1) - closemic::samplesOfMs (5.0f));
    const std::vector<float> stretch (track.audio.begin() + from, track.audio.begin() + to);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (stretch, 512);
    const auto attack = c.attack - from;

    const auto gap = closemic::voicesNear (h.acceptedOnsets(), attack, kickAhead - from + closemic::samplesOfMs (60.0f),
                                           attack - closemic::samplesOfMs (20.0f));
    EXPECT_EQ (gap.count, 0u) << c.name << ": the bleed and the hats between the kicks";

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f));
    EXPECT_EQ (voices, 1u) << c.name << ": the soft kick";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f))
        << c.name << ": the voice starts " << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// These went unheard: their trigger signal peaked a few per cent under the threshold.
INSTANTIATE_TEST_SUITE_P (Recordings, SoftKickLowBand, ::testing::Values (
    SoftKickCase { "minus9p8dB532msAfterKick", "ForzeeStereo", 2812, 286651 },
    SoftKickCase { "minus9p5dB259msAfterKick", "ForzeeStereo", 2812, 818627 },
    SoftKickCase { "minus10dB416msAfterKick", "ForzeeStereo", 1, 238241 },
    SoftKickCase { "secondKitMinus9p9dB259msAfterKick", "BJA_Pacific", 2812, 818060 },
    SoftKickCase { "secondKitMinus9p8dB256msAfterKick", "BJA_Pacific", 1, 1209113 },
    SoftKickCase { "secondKitMinus8p4dB182msAfterKick", "BJA_Pacific", 77, 961197 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// These went unheard too, at -7 to -10 dB: the click's trigger signal stayed under the threshold,
// and the body, whose input builds over twice the threshold some 13 ms in, came after the tracker
// had given up.
INSTANTIATE_TEST_SUITE_P (BodyOverThreshold, SoftKickLowBand, ::testing::Values (
    SoftKickCase { "minus9p9dB530msAfterKick", "The Black Pearl 1.0", 2812, 286214 },
    SoftKickCase { "minus10p2dB596msAfterKick", "The Black Pearl 1.0", 2812, 1016168 },
    SoftKickCase { "minus7p4dB411msAfterKick", "The Black Pearl 1.0", 2812, 474735 },
    SoftKickCase { "minus8p1dB414msAfterKick", "The Black Pearl 1.0", 2812, 1081242 },
    SoftKickCase { "minus10p2dB414msAfterKick", "The Black Pearl 1.0", 1, 237804 },
    SoftKickCase { "minus8p8dB356msAfterKick", "The Black Pearl 1.0", 1, 1727354 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
