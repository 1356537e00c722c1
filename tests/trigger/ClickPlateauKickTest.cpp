#include "KickAfterKick.h"
#include "KickOnTrack.h"

// An electronic kick that strikes a one-sample click at about a fifth of its peak, holds a low
// plateau at a tenth of it for some 5 ms, then steps into its body with a sharp, bright edge.
// Played after another hit of the same kick, the snare bleeding in 20 dB down between them, it gets
// one voice within 2 ms of its attack (where it first reaches 10 % of its peak, at the click).
class ClickPlateauKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (ClickPlateauKick, KickIsDatedToItsClick)
{
    constexpr const char* kitName = "HardElectro1";
    const auto kit = kickafterkick::withKick (kitName, 2);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.snare.isEmpty()) << recordedkit::missingKitMessage (kitName);
    kickafterkick::expectOneVoiceAtTheAttack (kit, GetParam());
}

// These went out some 5 ms late, at the edge of the body.
INSTANTIATE_TEST_SUITE_P (AfterAnotherHit, ClickPlateauKick, ::testing::Values (
    kickafterkick::Case { "fullHit200msAfterFull", 1.0f, 1.0f, 200.0f },
    kickafterkick::Case { "minus2dB250msAfterFull", 1.0f, 0.8f, 250.0f },
    kickafterkick::Case { "minus4p4dB300msAfterMinus2dB", 0.8f, 0.6f, 300.0f },
    kickafterkick::Case { "minus6dB350msAfterFull", 1.0f, 0.5f, 350.0f }),
    kickafterkick::caseName);

// The same kick on a close-mic track: the hats and the snare bleeding in over its plateau, or its
// own low swell into the click, leave the millisecond ahead of the click about as loud and as bright
// as the click. Each case plays the 600 ms of the track up to 100 ms past the kick.
class ClickPlateauKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (ClickPlateauKickOnTrack, KickIsDatedToItsClick)
{
    kickontrack::expectVoiceAtTheAttack ("HardElectro1", 2, GetParam(), true);
}

// These went out 5.1-5.2 ms late, at the edge of the body.
INSTANTIATE_TEST_SUITE_P (BleedOverThePlateau, ClickPlateauKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus6p4dB507msAfterKickSeed2812", 2812u, 26 },
    kickontrack::Case { "minus7p6dB393msAfterKickSeed1", 1u, 97 },
    kickontrack::Case { "minus7p9dB460msAfterKickSeed77", 77u, 42 },
    kickontrack::Case { "minus7dB264msAfterKickSeed4242", 4242u, 15 },
    kickontrack::Case { "minus6p5dB321msAfterKickSeed9001", 9001u, 104 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Clicks whose highs reach only a tenth to a seventh of the edge's, on the kick's full-length
// plateau. These went out 5.2 ms late, at the edge, or 2.7 ms late, at a later crackle.
INSTANTIATE_TEST_SUITE_P (DimClick, ClickPlateauKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus6p8dB481msAfterKickSeed1", 1u, 30 },
    kickontrack::Case { "minus6p4dB563msAfterKickSeed2812", 2812u, 58 },
    kickontrack::Case { "minus3p4dB252msAfterKickSeed2812", 2812u, 109 },
    kickontrack::Case { "minus10p1dB278msAfterKickSeed4242", 4242u, 51 },
    kickontrack::Case { "minus3p3dB393msAfterKickSeed4242", 4242u, 95 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
