#include "KickAfterKick.h"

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
