#include "KickAfterKick.h"

// A kick 70-120 ms after another, still in the first one's tail, the snare bleeding in 20 dB down
// between them. Its head moves ahead of the beater: a first lobe at about a quarter of its peak, a
// dip, then the body some 4 ms later, where the search's strongest novelty lies. The voice starts
// at the lobe.

class FirstLobeKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (FirstLobeKick, KickIsDatedToItsFirstLobe)
{
    kickafterkick::expectOneVoiceAtTheAttack ("BJA_Pacific", GetParam());
}

// These went out 4.2-4.6 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (KickInTailOfKick, FirstLobeKick, ::testing::Values (
    kickafterkick::Case { "minus6p9dB120msAfterMinus4p4dB", 0.60f, 0.45f, 120.0f },
    kickafterkick::Case { "minus7p9dB90msAfterMinus4p4dB", 0.60f, 0.40f, 90.0f },
    kickafterkick::Case { "minus4p4dB90msAfterMinus3p1dB", 0.70f, 0.60f, 90.0f },
    kickafterkick::Case { "minus5p2dB70msAfterMinus1p9dB", 0.80f, 0.55f, 70.0f }),
    kickafterkick::caseName);
