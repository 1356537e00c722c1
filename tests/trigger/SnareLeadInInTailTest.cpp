#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <algorithm>
#include <cmath>

// A snare that rings up out of a soft lead-in, some 5 ms of low cycles ahead of its crack, played
// into the held-down tail of the hit before it: the lead-in is no louder than the tail, the crack
// reopens the suppressor, and the voice would start on the crack, 4.8-7.8 ms after the attack.
// It starts at the lead-in. A soft one whose crack reopens the suppressor itself, the voice on the
// crack's front, starts there too. Snares with a hat just ahead of them keep their own attack.
// Hits cut from close-mic tracks, with the hats and the kick leaking in.
namespace
{
struct LeadInCase
{
    const char* name;
    const char* kit;
    uint32_t seed;        // of the close-mic snare track the hit is cut from
    int64_t attack;       // the hit's true attack in that track
};

// The stretch cut from the track: the hits before it and their tails, and the hit itself.
constexpr float contextMs = 700.0f;
constexpr float afterMs = 60.0f;
} // namespace

class SnareLeadInInTail : public ::testing::TestWithParam<LeadInCase> {};

TEST_P (SnareLeadInInTail, VoiceStartsAtTheLeadIn)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    settings.fullPeak = std::pow (10.0f, -1.0f / 20.0f);
    const auto track = closemic::buildTrack (kit, closemic::Drum::snare, settings);
    ASSERT_NE (std::find (track.attacks.begin(), track.attacks.end(), c.attack), track.attacks.end())
        << c.name << ": the track no longer has a hit there";

    const auto from = c.attack - closemic::samplesOfMs (contextMs);
    const std::vector<float> stretch (track.audio.begin() + from, track.audio.begin() + c.attack + closemic::samplesOfMs (afterMs));

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (stretch, 512);

    const auto attack = c.attack - from;
    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (12.0f),
                                                                 attack + closemic::samplesOfMs (12.0f));

    EXPECT_EQ (voices, 1u) << c.name << ": one voice for the hit";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f))
        << c.name << ": the voice starts " << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (Recordings, SnareLeadInInTail, ::testing::Values (
    LeadInCase { "loudAfterShortGap", "Millo-Drums_v.1", 4242u, 820780 },
    LeadInCase { "softAfterShortGap", "Millo-Drums_v.1", 2812u, 247041 },
    LeadInCase { "mediumAfterLongerGap", "Millo-Drums_v.1", 9001u, 1742613 },
    LeadInCase { "otherKitSnare", "rumpf_kit_z01_h2", 9001u, 1559421 },
    LeadInCase { "thirdKitSnare", "Millo_MultiLayered2", 9001u, 1765447 },
    LeadInCase { "softCrackReopens", "Millo-Drums_v.1", 1u, 633365 },
    LeadInCase { "softerCrackReopens", "Millo-Drums_v.1", 4242u, 833426 },
    LeadInCase { "crackReopensAfterShortGap", "Millo-Drums_v.1", 1u, 1612841 },
    LeadInCase { "hatAheadOfSnare", "rumpf_kit_z01_h2", 4242u, 833443 },
    LeadInCase { "hatAheadOfOtherSnare", "The Black Pearl 1.0", 4242u, 1162915 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
