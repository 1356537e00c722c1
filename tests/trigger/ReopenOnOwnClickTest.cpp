#include "KickAfterKick.h"

// A kick at half strength some 200-300 ms after a louder one, the snare bleeding in 20 dB down
// between them: the suppressor, still holding the first kick's tail, reopens on the soft kick's
// first lobe, while the search's strongest novelty lies on its body. The voice starts at the lobe.

class ReopenOnOwnClick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (ReopenOnOwnClick, KickIsDatedToItsFirstLobe)
{
    kickafterkick::expectOneVoiceAtTheAttack ("BJA_Pacific", GetParam());
}

// These went out 4-4.6 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (SoftKickAfterLouder, ReopenOnOwnClick, ::testing::Values (
    kickafterkick::Case { "minus6dB300msAfterMinus3p1dB", 0.70f, 0.50f, 300.0f },
    kickafterkick::Case { "minus5p7dB300msAfterMinus1p9dB", 0.80f, 0.52f, 300.0f },
    kickafterkick::Case { "minus6p7dB210msAfterMinus4p4dB", 0.60f, 0.46f, 210.0f },
    kickafterkick::Case { "minus6p4dB270msAfterMinus0p9dB", 0.90f, 0.48f, 270.0f }),
    kickafterkick::caseName);
