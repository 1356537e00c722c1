#include "KickAfterKick.h"

// The electronic kick with a one-sample click ahead of a low plateau (see ClickPlateauKickTest),
// played some 150 ms after the hit before, into that hit's distorted tail. The tail adds to the
// click and the plateau; only the click's highs still stand out. It gets one voice within 2 ms of
// its attack (where it first reaches 10 % of its peak, at the click).
class ClickSpikeInTailKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (ClickSpikeInTailKick, KickIsDatedToItsClick)
{
    constexpr const char* kitName = "HardElectro1";
    const auto kit = kickafterkick::withKick (kitName, 2);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.snare.isEmpty()) << recordedkit::missingKitMessage (kitName);
    kickafterkick::expectOneVoiceAtTheAttack (kit, GetParam());
}

// These went out some 5 ms late, at the edge of the body.
INSTANTIATE_TEST_SUITE_P (InTheTailOfAnotherHit, ClickSpikeInTailKick, ::testing::Values (
    kickafterkick::Case { "minus2dB140msAfterMinus4p4dB", 0.6f, 0.8f, 140.0f },
    kickafterkick::Case { "minus2dB140msAfterMinus6dB", 0.5f, 0.8f, 140.0f },
    kickafterkick::Case { "fullHit150msAfterMinus6dB", 0.5f, 1.0f, 150.0f }),
    kickafterkick::caseName);
