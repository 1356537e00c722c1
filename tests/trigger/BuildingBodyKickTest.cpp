#include "KickAfterKick.h"
#include "KickOnTrack.h"

// A kick whose body builds up over its first cycles: each half-cycle louder than the one before,
// the first three at about 7, 11 and 29 % of the peak, which comes some 20 ms in. Played after
// another hit of the same kick, the snare bleeding in 20 dB down between them, it gets one
// voice within 2 ms of its attack (where it first reaches 10 % of its peak, on its second half-cycle).
class BuildingBodyKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (BuildingBodyKick, KickIsDatedToItsAttack)
{
    constexpr const char* kitName = "rumpf_kit_z01_h2";
    const auto kit = kickafterkick::withKick (kitName, 3);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.snare.isEmpty()) << recordedkit::missingKitMessage (kitName);
    kickafterkick::expectOneVoiceAtTheAttack (kit, GetParam());
}

// These went out 2.7-3.3 ms late, where the third half-cycle reaches 30 % of the peak so far.
INSTANTIATE_TEST_SUITE_P (SofterHits, BuildingBodyKick, ::testing::Values (
    kickafterkick::Case { "minus4p4dB300msAfterFull", 1.0f, 0.60f, 300.0f },
    kickafterkick::Case { "minus5p2dB600msAfterFull", 1.0f, 0.55f, 600.0f },
    kickafterkick::Case { "minus6dB450msAfterFull", 1.0f, 0.50f, 450.0f },
    kickafterkick::Case { "minus7p5dB500msAfterFull", 1.0f, 0.42f, 500.0f },
    kickafterkick::Case { "minus8dB250msAfterFull", 1.0f, 0.40f, 250.0f }),
    kickafterkick::caseName);

// Played louder, the hit is accepted on the rising front the tracker followed from the body's first,
// lowest half-cycle; these went out 2.3-3.0 ms early, at that half-cycle, a half-cycle ahead of the attack.
INSTANTIATE_TEST_SUITE_P (LouderHits, BuildingBodyKick, ::testing::Values (
    kickafterkick::Case { "minus0p4dB250msAfterMinus8dB", 0.40f, 0.95f, 250.0f },
    kickafterkick::Case { "minus0p9dB300msAfterMinus4p4dB", 0.60f, 0.90f, 300.0f },
    kickafterkick::Case { "minus0p9dB450msAfterMinus10p5dB", 0.30f, 0.90f, 450.0f },
    kickafterkick::Case { "minus1p4dB500msAfterFull", 1.0f, 0.85f, 500.0f },
    kickafterkick::Case { "minus1p9dB600msAfterMinus6dB", 0.50f, 0.80f, 600.0f }),
    kickafterkick::caseName);

// Played softest, the body crosses the threshold only near its peak, some 16 ms in, and the half-cycle
// ahead of the share point is small beside the peak so far. These went out 3.2-3.3 ms late.
INSTANTIATE_TEST_SUITE_P (SoftestHits, BuildingBodyKick, ::testing::Values (
    kickafterkick::Case { "minus9p6dB600msAfterMinus0p9dB", 0.90f, 0.33f, 600.0f },
    kickafterkick::Case { "minus10p2dB450msAfterMinus3p1dB", 0.70f, 0.31f, 450.0f },
    kickafterkick::Case { "minus10p5dB400msAfterMinus6dB", 0.50f, 0.30f, 400.0f }),
    kickafterkick::caseName);

// Played 100-150 ms after another hit, into its ringing tail, the tail hides the first half-cycles and
// the suppressor holds the attack down; these went out 3.3-4.1 ms late, on the crest of the third
// half-cycle, where the body turns towards the louder fourth.
INSTANTIATE_TEST_SUITE_P (InTailOfAnother, BuildingBodyKick, ::testing::Values (
    kickafterkick::Case { "minus8dB120msAfterMinus3p1dB", 0.70f, 0.40f, 120.0f },
    kickafterkick::Case { "minus6dB120msAfterMinus1p9dB", 0.80f, 0.50f, 120.0f },
    kickafterkick::Case { "minus4p4dB120msAfterMinus0p9dB", 0.90f, 0.60f, 120.0f },
    kickafterkick::Case { "minus4p4dB150msAfterFull", 1.0f, 0.60f, 150.0f },
    kickafterkick::Case { "minus4p4dB100msAfterMinus4p4dB", 0.60f, 0.60f, 100.0f }),
    kickafterkick::caseName);

// The same kick with a hi-hat leaking in (26 or 20 dB under a full hit) a few ms ahead of it, ringing
// on over its first cycles, 450 ms after an earlier hit: one voice within 2 ms of its attack. These
// went out 2.4-2.7 ms late, as the hat brightens the half-cycle ahead of the share point.
namespace
{
struct UnderHatCase
{
    const char* name;
    float strength;   // of the kick
    float hatLeadMs;  // how long before the kick the hat begins
    float hatPeak;    // of the hat, relative to a full hit
};
} // namespace

class BuildingBodyKickUnderHat : public ::testing::TestWithParam<UnderHatCase> {};

TEST_P (BuildingBodyKickUnderHat, KickIsDatedToItsAttack)
{
    const auto& c = GetParam();
    constexpr const char* kitName = "rumpf_kit_z01_h2";
    const auto kit = kickafterkick::withKick (kitName, 3);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.hat.isEmpty()) << recordedkit::missingKitMessage (kitName);

    std::vector<float> track ((size_t) closemic::samplesOfMs (1200.0f), 0.0f);
    const auto hitStart = closemic::samplesOfMs (700.0f);
    closemic::placeLayer (track, kit.kick.layerFor (0.8f), closemic::samplesOfMs (250.0f), 0.8f * kickafterkick::fullPeak);
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), hitStart - closemic::samplesOfMs (c.hatLeadMs), c.hatPeak * kickafterkick::fullPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), hitStart, c.strength * kickafterkick::fullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, closemic::samplesOfMs (500.0f));

    EXPECT_EQ (voices, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (HatRingingOn, BuildingBodyKickUnderHat, ::testing::Values (
    UnderHatCase { "minus8dBKickHat6msAhead", 0.40f, 6.0f, 0.05f },
    UnderHatCase { "minus6dBKickHat30msAhead", 0.50f, 30.0f, 0.05f },
    UnderHatCase { "minus4p4dBKickHat4msAhead", 0.60f, 4.0f, 0.05f },
    UnderHatCase { "minus1p9dBKickLouderHat6msAhead", 0.80f, 6.0f, 0.1f },
    UnderHatCase { "minus0p9dBKickLouderHat8msAhead", 0.90f, 8.0f, 0.1f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The same kick on a close-mic track, after other hits of it, the snare bleeding in between. Each
// case plays the 600 ms of the track up to 100 ms past the kick.
class BuildingBodyKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (BuildingBodyKickOnTrack, KickIsDatedToItsAttack)
{
    kickontrack::expectVoiceAtTheAttack ("rumpf_kit_z01_h2", 3, GetParam(), false);
}

// With the snare some 30 ms ahead, the search finds no scored front to confirm the hit, which falls
// back to the front tracker's onset on the louder third half-cycle. These went out 2.4-4.4 ms late,
// at the tracker's onset.
INSTANTIATE_TEST_SUITE_P (Unconfirmed, BuildingBodyKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus4p4dB411msAfterKickSeed2812", 2812u, 38 },
    kickontrack::Case { "minus2p4dB581msAfterKickSeed1", 1u, 76 },
    kickontrack::Case { "minus0p5dB282msAfterKickSeed77", 77u, 2 },
    kickontrack::Case { "minus3p2dB540msAfterKickSeed4242", 4242u, 6 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// 150-160 ms after another hit, the suppressor holds the attack down, and the walk back through the
// held-down highs runs on over the second half-cycle to the first, weak one. The voice starts at the
// attack, on the second half-cycle. These went out 2.9-3.2 ms early, at the first half-cycle.
INSTANTIATE_TEST_SUITE_P (HeldDown, BuildingBodyKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus2p1dB155msAfterKickSeed2812", 2812u, 47 },
    kickontrack::Case { "minus0p4dB150msAfterKickSeed2812", 2812u, 81 },
    kickontrack::Case { "minus1p1dB158msAfterKickSeed77", 77u, 77 },
    kickontrack::Case { "minus0p1dB154msAfterKickSeed9001", 9001u, 67 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Played 460-570 ms after another hit, mostly softly, the tracker gives up on the weak first half-cycles and
// accepts the hit only 11-16 ms in, deep into its body, with hats bleeding over its first half-cycles.
// These went out 2.8-3.2 ms late, where the third half-cycle reaches 30 % of the peak so far.
INSTANTIATE_TEST_SUITE_P (AcceptedDeepInBody, BuildingBodyKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus7p7dB569msAfterKickSeed77", 77u, 50 },
    kickontrack::Case { "minus6p1dB535msAfterKickSeed77", 77u, 101 },
    kickontrack::Case { "minus2dB569msAfterKickSeed77", 77u, 118 },
    kickontrack::Case { "minus8p4dB562msAfterKickSeed1", 1u, 43 },
    kickontrack::Case { "minus7p1dB466msAfterKickSeed9001", 9001u, 8 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Played loud, or soft after a long gap, the hit is accepted 3-7 ms in, on the third half-cycle, with
// a peak so far too small to tell the weak first half-cycle from an attack; the share point of a loud
// hit, the beater click, the reopen, the held-down walk or the building-body step dated it onto that
// half-cycle. The voice starts at the attack, on the second half-cycle. These went out 2.1-3.4 ms early.
INSTANTIATE_TEST_SUITE_P (AcceptedOnThirdHalfCycle, BuildingBodyKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus1p5dB135msAfterKickSeed77", 77u, 66 },
    kickontrack::Case { "minus4p7dB420msAfterKickSeed77", 77u, 41 },
    kickontrack::Case { "minus0p1dB400msAfterKickSeed77", 77u, 38 },
    kickontrack::Case { "minus0dB517msAfterKickSeed9001", 9001u, 11 },
    kickontrack::Case { "minus0dB523msAfterKickSeed4242", 4242u, 91 },
    kickontrack::Case { "minus0p9dB198msAfterKickSeed2812", 2812u, 99 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// 75-105 ms after another hit, the held-down walk lands on the crest of the third half-cycle; the
// tail lifts the second half-cycle to near the crest and fills the crossing between them. The voice
// starts at the attack, on the second half-cycle. These went out 3.7-4.0 ms late, on the crest.
INSTANTIATE_TEST_SUITE_P (CrestInRingingTail, BuildingBodyKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus2p4dB78msAfterKickSeed2812", 2812u, 67 },
    kickontrack::Case { "minus0p8dB88msAfterKickSeed1", 1u, 50 },
    kickontrack::Case { "minus10dB102msAfterKickSeed1", 1u, 119 },
    kickontrack::Case { "plus0p2dB77msAfterKickSeed77", 77u, 7 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Soft, 86 ms after a louder hit: the held-down walk lands on the crest of a half-cycle whose peak so
// far is nearly four times as loud. It went out 3.7 ms late, a half-cycle after the attack.
INSTANTIATE_TEST_SUITE_P (CrestInTail, BuildingBodyKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus8p2dB86msAfterKickSeed77", 77u, 10 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A kick of another kit whose onset lies on its first crest, rising out of the decay of a louder tail
// ahead: the crest-start step leaves it there (moved back, it went out 2.9 ms early).
class CrestOutOfLouderTail : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (CrestOutOfLouderTail, KickIsDatedToItsAttack)
{
    kickontrack::expectVoiceAtTheAttack ("The Black Pearl 1.0", 0, GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P (OnTrack, CrestOutOfLouderTail, ::testing::Values (
    kickontrack::Case { "minus2p6dB135msAfterKickSeed88", 88u, 22 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
