#include <gtest/gtest.h>
#include "TrackExcerpt.h"
#include <algorithm>
#include <cmath>

// A hit inside a previous hit's held-down tail, with hats and the other drum leaking in ahead of it:
// the walk back to a hidden attack runs through high-passed activity that never falls quiet for
// long and would stop milliseconds early, on that background. The voice starts at the hit's own
// attack. An attack the suppressor did hide still moves the voice back to it, when its first
// millisecond is loud or bright against the hit.
namespace
{
struct BusyBackgroundCase
{
    const char* name;
    const char* kit;
    closemic::Drum drum;
    uint32_t seed;        // of the close-mic track the hit is cut from
    int64_t attack;       // the hit's true attack in that track
};

// The stretch cut from the track: the hit before it and its tail, and the hit itself.
constexpr float contextMs = 700.0f;
constexpr float afterMs = 60.0f;
} // namespace

class HiddenAttackInBusyBackground : public ::testing::TestWithParam<BusyBackgroundCase> {};

TEST_P (HiddenAttackInBusyBackground, VoiceStartsAtTheAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    settings.fullPeak = std::pow (10.0f, -1.0f / 20.0f);
    const auto track = closemic::buildTrack (kit, c.drum, settings);
    ASSERT_NE (std::find (track.attacks.begin(), track.attacks.end(), c.attack), track.attacks.end())
        << c.name << ": the track no longer has a hit there";

    const auto onsets = closemic::onsetsAroundAttack (track, c.attack, contextMs, afterMs);
    const auto [voices, nearestDistance] = closemic::voicesNear (onsets, c.attack, c.attack - closemic::samplesOfMs (12.0f),
                                                                 c.attack + closemic::samplesOfMs (12.0f));

    EXPECT_EQ (voices, 1u) << c.name << ": one voice for the hit";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f))
        << c.name << ": the voice starts " << closemic::msOff (nearestDistance, track) << " ms off the attack";
}

// The first five voices started 3.4-5.2 ms early, on the ringing of a hat or of the previous hit
// ahead of the hit. The last two are attacks the suppressor hid, one loud and one bright at its
// start, that would start 7.0 and 4.9 ms late without the walk.
INSTANTIATE_TEST_SUITE_P (Recordings, HiddenAttackInBusyBackground, ::testing::Values (
    BusyBackgroundCase { "kickOnHatTail", "rumpf_kit_z01_h2", closemic::Drum::kick, 4242u, 1682850 },
    BusyBackgroundCase { "otherKitKickOnHatTail", "Millo_MultiLayered3", closemic::Drum::kick, 1u, 951014 },
    BusyBackgroundCase { "thirdKitKickOnPreviousTail", "BJA_Pacific", closemic::Drum::kick, 4242u, 354207 },
    BusyBackgroundCase { "snareOnHatTail", "Millo_MultiLayered3", closemic::Drum::snare, 1u, 751732 },
    BusyBackgroundCase { "otherKitSnareOnPreviousTail", "ForzeeStereo", closemic::Drum::snare, 1u, 1583122 },
    BusyBackgroundCase { "hiddenKickLoudAtItsStart", "rumpf_kit_z01_h2", closemic::Drum::kick, 4242u, 1307598 },
    BusyBackgroundCase { "hiddenKickBrightAtItsStart", "Millo_MultiLayered2", closemic::Drum::kick, 4242u, 1083138 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A snare that rings up out of a soft lead-in, some 5 ms of low cycles ahead of its crack, played
// into the held-down tail of the hit before it: the lead-in is no louder than the tail, the crack
// reopens the suppressor, and the voice would start on the crack, 4.8-7.8 ms after the attack. It
// starts at the lead-in. A soft one whose crack reopens the suppressor itself, the voice on the
// crack's front, starts there too. Snares with a hat just ahead of them keep their own attack.
INSTANTIATE_TEST_SUITE_P (SnareLeadIn, HiddenAttackInBusyBackground, ::testing::Values (
    BusyBackgroundCase { "loudAfterShortGap", "Millo-Drums_v.1", closemic::Drum::snare, 4242u, 820780 },
    BusyBackgroundCase { "softAfterShortGap", "Millo-Drums_v.1", closemic::Drum::snare, 2812u, 247041 },
    BusyBackgroundCase { "mediumAfterLongerGap", "Millo-Drums_v.1", closemic::Drum::snare, 9001u, 1742613 },
    BusyBackgroundCase { "otherKitSnare", "rumpf_kit_z01_h2", closemic::Drum::snare, 9001u, 1559421 },
    BusyBackgroundCase { "thirdKitSnare", "Millo_MultiLayered2", closemic::Drum::snare, 9001u, 1765447 },
    BusyBackgroundCase { "softCrackReopens", "Millo-Drums_v.1", closemic::Drum::snare, 1u, 633365 },
    BusyBackgroundCase { "softerCrackReopens", "Millo-Drums_v.1", closemic::Drum::snare, 4242u, 833426 },
    BusyBackgroundCase { "crackReopensAfterShortGap", "Millo-Drums_v.1", closemic::Drum::snare, 1u, 1612841 },
    BusyBackgroundCase { "hatAheadOfSnare", "rumpf_kit_z01_h2", closemic::Drum::snare, 4242u, 833443 },
    BusyBackgroundCase { "hatAheadOfOtherSnare", "The Black Pearl 1.0", closemic::Drum::snare, 4242u, 1162915 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hit found at its own attack, with another sound ahead of it that looks like a snare's lead-in:
// a snare's bleed landing on the dark tail of the kick before a kick, a dark swell in the previous
// snare's tail, a hat's bleed ahead of a far brighter kick. Taken for a lead-in, it would start the
// voice 4.4-6.4 ms early; the voice stays at the attack.
INSTANTIATE_TEST_SUITE_P (NoLeadIn, HiddenAttackInBusyBackground, ::testing::Values (
    BusyBackgroundCase { "kickOnKickTailWithSnareBleed", "The Black Pearl 1.0", closemic::Drum::kick, 99u, 684338 },
    BusyBackgroundCase { "snareAfterTailSwell", "ColomboAcousticDrumkit", closemic::Drum::snare, 1u, 542577 },
    BusyBackgroundCase { "brightKickAfterHat", "HardElectro1", closemic::Drum::kick, 11u, 495707 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The same snare in a tail that fills its notch, or whose lead-in front has not faded as far, or
// whose onset lies a few samples into the crack's front: the voice would start on the crack,
// 3.9-5.4 ms after the attack. The lead-in carries the snare's highs and the crack is bright, so the
// voice starts at the lead-in. Another kit's snares after a tail that brings few highs, and kicks
// with the snare's bleed just ahead of them (a dark body), keep their own attack.
INSTANTIATE_TEST_SUITE_P (SnareLeadInUnderTail, HiddenAttackInBusyBackground, ::testing::Values (
    BusyBackgroundCase { "leadInFrontNotFaded", "Millo-Drums_v.1", closemic::Drum::snare, 2812u, 497209 },
    BusyBackgroundCase { "softLeadInFrontNotFaded", "Millo-Drums_v.1", closemic::Drum::snare, 4242u, 1163073 },
    BusyBackgroundCase { "notchFilledByTail", "Millo-Drums_v.1", closemic::Drum::snare, 2812u, 1866330 },
    BusyBackgroundCase { "softAfterLongerGap", "Millo-Drums_v.1", closemic::Drum::snare, 1u, 142970 },
    BusyBackgroundCase { "onsetIntoCrackFront", "Millo-Drums_v.1", closemic::Drum::snare, 1u, 1767935 },
    BusyBackgroundCase { "softOnsetIntoCrackFront", "Millo-Drums_v.1", closemic::Drum::snare, 4242u, 670534 },
    BusyBackgroundCase { "otherSnareAfterDullTail", "ColomboAcousticDrumkit", closemic::Drum::snare, 2812u, 1866171 },
    BusyBackgroundCase { "softOtherSnareAfterDullTail", "ColomboAcousticDrumkit", closemic::Drum::snare, 4242u, 670375 },
    BusyBackgroundCase { "kickAfterSnareBleed", "ColomboAcousticDrumkit", closemic::Drum::kick, 2812u, 184345 },
    BusyBackgroundCase { "loudKickAfterSnareBleed", "ColomboAcousticDrumkit", closemic::Drum::kick, 9001u, 1083757 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
